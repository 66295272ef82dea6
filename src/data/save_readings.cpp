/*
 * Gathers what the main panel and the FIFO panel hold into one structure and hands its CSV text to
 * the shared save routine. The gathering runs inside the write callback, so the file holds the
 * readings as they stand once a file name has been chosen, not as they stood when the command was
 * given.
 */
#include "data/save_readings.h"

#include <QDateTime>
#include <QIODevice>

#include <chrono>

#include "data/panel_objects.h"
#include "data/save_whole_file.h"
#include "panels/measure/fifo_obj.h"
#include "panels/measure/pan1_obj.h"

ReadingsCsvData CurrentReadings() {
    ReadingsCsvData data;
    if (CPan1Obj* main = MainPanelObject()) {
        const CPan1Obj::ReadingsRecord record = main->GetReadingsRecord();
        // Without a completed read the base, values, channels and time keep their defaults; the
        // FIFO part below is filled independently.
        if (record.read) {
            data.cvtBase = record.base;
            data.cvtValues.assign(record.values.begin(), record.values.end());
            // One channel per value at the same index: with a base of 8, the third value asks for
            // element 10.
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
    SaveChosenFile(parent, QStringLiteral("Save Readings"), QStringLiteral("CSV files (*.csv)"),
                   QStringLiteral("csv"), QStringLiteral("The readings"), [](QIODevice* device) {
                       const std::string text = FormatReadingsCsv(CurrentReadings());
                       const auto size = static_cast<qint64>(text.size());
                       // A short write counts as failure, which makes SaveWholeFile discard the
                       // file.
                       return device->write(text.data(), size) == size;
                   });
}
