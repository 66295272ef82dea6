/*
 * Shows the instrument's trace lines in a filtered table. The instrument calls the sink with each
 * line, the timer's TakeBatch moves the waiting lines into the model, and the model's row signals
 * update the view and the column width. The callback holds a bare pointer to the sink, so it must
 * be taken back while both the sink and the instrument still exist; Detach does this. Pausing
 * stops only the timer, not the collecting.
 */
#include "data/scpi_trace_wnd.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "data/named_control.h"
#include "data/save_whole_file.h"
#include "instrument/instr_obj.h"
#include "resources/data_ids.h"

CScpiTraceWnd::CScpiTraceWnd(CInstrObj* instrument)
    : QWidget(nullptr), instrument_(instrument), sink_(std::make_unique<CTraceSink>()) {
    setObjectName("ScpiTraceWnd");
    setWindowTitle("SCPI Trace");
    lines_ = new CTraceLines(this);

    auto* filterLabel = new QLabel("&Filter:", this);
    filter_ = Named(new QLineEdit(this), ScpiTraceWndIds::kFilter, "Filter");
    filter_->setPlaceholderText("text the shown lines hold");
    filterLabel->setBuddy(filter_);
    pause_ = Named(new QPushButton("&Pause", this), ScpiTraceWndIds::kPause, "Pause");
    pause_->setCheckable(true);
    auto* copy = Named(new QPushButton("C&opy", this), ScpiTraceWndIds::kCopy, "Copy");
    auto* clear = Named(new QPushButton("C&lear", this), ScpiTraceWndIds::kClear, "Clear");
    auto* save = Named(new QPushButton("&Save...", this), ScpiTraceWndIds::kSave, "Save");

    auto* linesLabel = new QLabel("&Exchanges, newest at the bottom:", this);
    view_ = Named(new QTableView(this), ScpiTraceWndIds::kLines, "SCPI exchanges");
    view_->setModel(lines_);
    // Rows of one fixed height: a batch costs the view its new rows only (a
    // list view lays out all hundred thousand again).
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->hide();
    view_->setTextElideMode(Qt::ElideNone);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Comes after setFont, because the row height is taken from the metrics of that font.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 2);
    linesLabel->setBuddy(view_);

    auto* tools = new QHBoxLayout;
    tools->addWidget(filterLabel);
    tools->addWidget(filter_, 1);
    for (QPushButton* button : {pause_, copy, clear, save}) {
        button->setAutoDefault(false);
        tools->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(linesLabel);
    layout->addWidget(view_, 1);
    resize(760, 420);

    connect(filter_, &QLineEdit::textChanged, lines_, &CTraceLines::SetFilter);
    connect(pause_, &QPushButton::toggled, this, &CScpiTraceWnd::SetPaused);
    connect(copy, &QPushButton::clicked, this, &CScpiTraceWnd::CopySelected);
    connect(clear, &QPushButton::clicked, lines_, &CTraceLines::Clear);
    connect(save, &QPushButton::clicked, this, &CScpiTraceWnd::SaveShown);
    auto* copyKey = new QShortcut(QKeySequence::Copy, view_);
    // The copy key acts only while the table itself has the focus, so in the filter field it still
    // copies the field's own text.
    copyKey->setContext(Qt::WidgetShortcut);
    connect(copyKey, &QShortcut::activated, this, &CScpiTraceWnd::CopySelected);

    // Either notice is an ordinary line in the model, so it can be filtered, copied and cleared
    // like the others. In both cases attached_ stays false and the timer is not started.
    if (!instrument_ || !instrument_->isLive)
        lines_->Append(QString::fromLatin1(kEmulated));
    else if (!(attached_ = instrument_->SetTraceCallback(&CTraceSink::Receive, sink_.get())))
        lines_->Append(QString::fromLatin1(kNeedsOurDriver));
    // Called once directly, because a notice appended above came before the signal was connected.
    FitColumn();
    connect(lines_, &QAbstractItemModel::rowsInserted, this, &CScpiTraceWnd::FitColumn);
    connect(&batchTimer_, &QTimer::timeout, this, &CScpiTraceWnd::TakeBatch);
    if (attached_) batchTimer_.start(kBatchPeriodMs);
}

// The body runs before the members are destroyed, so the callback is withdrawn while sink_ is
// still there.
CScpiTraceWnd::~CScpiTraceWnd() { Detach(); }

void CScpiTraceWnd::Detach() {
    batchTimer_.stop();
    // attached_ makes a second call harmless: once the owner has detached the window, the
    // destructor no longer touches the instrument, which may be gone by then. Lines already
    // waiting stay in the sink.
    if (attached_) instrument_->SetTraceCallback(nullptr, nullptr);
    attached_ = false;
}

void CScpiTraceWnd::TakeBatch() {
    size_t dropped = 0;
    std::vector<std::string> batch = sink_->Take(&dropped);
    if (dropped)
        batch.insert(batch.begin(), "# " + std::to_string(dropped) +
                                        " lines dropped: more came than the window keeps");
    if (batch.empty()) return;
    // Newest at the bottom: the view follows them unless the operator has
    // scrolled up to read.
    QScrollBar* bar = view_->verticalScrollBar();
    // Must be read before the append: new rows raise the maximum, and a bar that stood at the
    // bottom would then seem scrolled up.
    const bool atBottom = bar->value() == bar->maximum();
    lines_->Append(std::move(batch));
    if (atBottom) view_->scrollToBottom();
}

void CScpiTraceWnd::FitColumn() {
    // Measured on a run of characters: a glyph's advance may have a fraction.
    const QFontMetricsF metrics(view_->font());
    // The larger of the font's stated maximum and the measured average of a hundred M's is taken,
    // so neither figure alone can make the column too narrow.
    const double glyph = std::max(metrics.maxWidth(),
                                  metrics.horizontalAdvance(QString(100, QLatin1Char('M'))) / 100);
    // Two characters are added as a margin: with a longest line of 80 and a glyph of 7.5 pixels,
    // 82 * 7.5 gives 615.
    const int width =
        static_cast<int>(std::ceil(static_cast<double>(lines_->Longest() + 2) * glyph));
    // The column only grows. After a Clear it keeps its width, even though Longest() starts again
    // at zero.
    if (width > view_->columnWidth(0)) view_->setColumnWidth(0, width);
}

QString CScpiTraceWnd::SelectedText() const {
    QList<int> rows;
    // The model has one column, so each selected row gives one index. They come in the order of
    // selection, hence the sort.
    for (const QModelIndex& index : view_->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    QStringList text;
    for (int row : rows) text.push_back(lines_->ShownLine(row));
    return text.join('\n');
}

void CScpiTraceWnd::CopySelected() {
    const QString text = SelectedText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void CScpiTraceWnd::SaveShown() {
    // Writes the shown rows, so an active filter also limits the file. ShownLine made its text
    // from Latin-1 bytes, and toLatin1 turns it back into the same bytes. The first short write
    // ends the loop and fails the whole save.
    SaveChosenFile(this, QStringLiteral("Save SCPI Trace"), QStringLiteral("Text files (*.txt)"),
                   QStringLiteral("txt"), QStringLiteral("The trace"), [this](QIODevice* device) {
                       for (int row = 0; row < lines_->rowCount(); ++row) {
                           const QByteArray line = lines_->ShownLine(row).toLatin1() + '\n';
                           if (device->write(line) != line.size()) return false;
                       }
                       return true;
                   });
}

void CScpiTraceWnd::SetPaused(bool paused) {
    pause_->setText(paused ? "&Resume" : "&Pause");
    pause_->setAccessibleName(paused ? "Resume" : "Pause");
    // While paused the lines wait in the sink (the newest kMaxPending of them).
    if (!attached_) return;
    if (paused)
        batchTimer_.stop();
    else {
        // What waited during the pause is shown at once, not one timer period later.
        TakeBatch();
        batchTimer_.start(kBatchPeriodMs);
    }
}
