#include "data/save_readings.h"

#include <QDateTime>

#include <chrono>

#include "data/panel_objects.h"
#include "data/save_whole_file.h"
#include "panels/measure/fifo_obj.h"
#include "panels/measure/pan1_obj.h"
#include "platform/message_box.h"
#include "platform/qt_file_chooser.h"

ReadingsCsvData CurrentReadings() {
    ReadingsCsvData data;
    if (CPan1Obj* main = MainPanelObject()) {
        const CPan1Obj::ReadingsRecord record = main->GetReadingsRecord();
        if (record.read) {
            data.cvtBase = record.base;
            data.cvtValues.assign(record.values.begin(), record.values.end());
            for (size_t i = 0; i < data.cvtValues.size(); ++i)
                data.cvtChannels.push_back(
                    ChannelOfElement(main->scanListText, record.base + static_cast<int>(i)));
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(
                std::chrono::duration_cast<std::chrono::milliseconds>(
                    record.readAt.time_since_epoch())
                    .count());
            // With its offset from UTC, so the time means the same anywhere.
            data.cvtReadAt =
                at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
        }
    }
    if (CFifoObj* fifo = FifoPanelObject()) data.fifoValues = fifo->LastRead();
    return data;
}

void SaveReadings(QWidget* parent) {
    FileRequest request;
    request.kind = FileChoice::Save;
    request.title = QStringLiteral("Save Readings");
    request.filter = QStringLiteral("CSV files (*.csv)");
    const QString chosen = ChooseFile(parent, request);
    if (chosen.isEmpty()) return;
    const QString path = WithDefaultExtension(chosen, QStringLiteral("csv"));
    const std::string text = FormatReadingsCsv(CurrentReadings());
    const QString failure =
        SaveWholeFile(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (!failure.isEmpty())
        ShowMessage(SaveFailedMessage(QStringLiteral("The readings"), path, failure));
}
