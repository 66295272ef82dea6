/*
 * Builds a fixed-size About box from constant texts and two revision lines read from the
 * instrument. The constructor does everything in order: it queries the driver, places the labels
 * in dialog units, measures them to find the final width, and centres the button on that width.
 * Without an instrument, or when the query fails, the two lines stay empty.
 */
#include "app/about_dlg.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/sfp_app.h"
#include "common/dialog_units.h"
#include "instrument/instr_obj.h"
#include "resources/app_ids.h"

namespace {

constexpr int kWidth = 240, kHeight = 150;  // dialog units
// Nine lines, 11 units apart from 10, put the last at 98, clear of the button at 130.
constexpr int kTextLeft = 40, kLine = 11;

// A label whose text shows "&&" as one "&", as the dialog's texts do.
QLabel* AddText(QWidget* parent, const char* text, int top, int id = -1) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    // Keeps text reported by the instrument from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(DluRect(kTextLeft, top, kWidth - kTextLeft - 6, 9));
    if (id >= 0) label->setObjectName(QString::number(id));
    return label;
}

// The program's icon: a small lamp-and-trace picture drawn in code.
QPixmap ProgramIcon() {
    QPixmap icon(32, 32);
    icon.fill(QColor(0, 128, 128));
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawPolyline(QPolygon({{3, 22}, {9, 22}, {12, 8}, {17, 26}, {21, 14}, {29, 14}}));
    return icon;
}

std::string Format(const char* pattern, const char* value) {
    // The extra 64 bytes leave room for the fixed words around a full reply; anything longer is
    // cut, not written past the end.
    char line[CInstrObj::kReplyBufferSize + 64];
    std::snprintf(line, sizeof line, pattern, value);
    return line;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    // Read first: the dialog shows what the instrument said, or nothing.
    if (CSfpApp* app = CSfpApp::Instance(); app && app->instrument) {
        char driver[CInstrObj::kReplyBufferSize] = {};
        char firmware[CInstrObj::kReplyBufferSize] = {};
        try {
            app->instrument->RevisionQuery(driver, firmware);
            // Ends both strings even if the driver filled its buffers to the last byte.
            driver[sizeof driver - 1] = firmware[sizeof firmware - 1] = 0;
            // The resource's "&&" shows as one "&".
            driverLine = Format("VXIplug&play Driver revision: %s ", driver);
            firmwareLine = Format("Instrument firmware revision: %s", firmware);
        } catch (const InstrFailure&) {
            driverLine.clear();
            firmwareLine.clear();
        }
    }

    setObjectName(QString::number(kIddAbout));
    setWindowTitle("About Trevalk K5830 Sfp");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon());
    icon->setGeometry(DluRect(10, 10, 22, 20));
    std::vector<QLabel*> lines;
    int top = 10;
    for (const char* text :
         {"Trevalk K5830 Soft Front Panel", "VERSION:  A.01.01",
          "VXIplug&play driver revison required:  A.01.00 or greater", "Win32 VISA required",
          "Command module driver version A.01.00 or greater required",
          "Internal Flash driver version A.01.00 or greater", "Found:"}) {
        lines.push_back(AddText(this, text, top));
        top += kLine;
    }
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lines.push_back(AddText(this, driverLine.c_str(), top, AboutDlgIds::kDriverRevision));
    lines.back()->setPalette(blue);
    top += kLine;
    lines.push_back(AddText(this, firmwareLine.c_str(), top, AboutDlgIds::kFirmwareRevision));
    lines.back()->setPalette(blue);

    // A driver may report a long revision: the box widens to show all of it.
    QRect box = DluRect(0, 0, kWidth, kHeight);
    const int textLeft = DluToPixelsX(kTextLeft), margin = DluToPixelsX(6);
    // The widest line decides: text starting at 80 pixels, 500 wide with a margin of 12, needs a
    // box of 592.
    for (QLabel* line : lines)
        box.setWidth(std::max(
            box.width(), textLeft + line->fontMetrics().horizontalAdvance(line->text()) + margin));
    // The labels were made for the default width, so they are stretched once the final width is
    // known; otherwise a long revision would still be clipped.
    for (QLabel* line : lines) line->resize(box.width() - textLeft - margin, line->height());
    setFixedSize(box.size());

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName(QString::number(SelectInstrDlgIds::kOk));
    const QRect button = DluRect(0, kHeight - 20, 50, 14);
    // Centred on the final width: in a box of 592, a button 100 wide starts at 246.
    ok->setGeometry((box.width() - button.width()) / 2, button.top(), button.width(),
                    button.height());
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
