/*
 * A list model over two queues: kept_ holds the lines, and shown_ holds copies of the matching
 * ones while a filter is set. Without a filter the rows are kept_ itself, which Shown() hides from
 * the readers but Append has to respect. Rising serial numbers tie the two together, so that
 * trimming kept_ can find the same lines in shown_. Each change of the rows is bracketed by the
 * model's begin and end calls.
 */
#include "data/trace_lines.h"

#include <algorithm>

CTraceLines::CTraceLines(QObject* parent) : QAbstractListModel(parent) {}

bool CTraceLines::Matches(const std::string& text) const {
    // Looks at the bytes in place as Latin-1, without building a QString for each line.
    return QLatin1String(text.data(), static_cast<qsizetype>(text.size()))
        .contains(filter_, Qt::CaseInsensitive);
}

void CTraceLines::DropShownBefore(uint64_t serial) {
    std::deque<Line>& shown = Shown();
    size_t drop = 0;
    while (drop < shown.size() && shown[drop].serial < serial) ++drop;
    // The model's row range includes its last row, so an empty removal cannot be expressed and
    // must not be announced.
    if (drop == 0) return;
    beginRemoveRows(QModelIndex(), 0, static_cast<int>(drop) - 1);
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(drop));
    endRemoveRows();
}

void CTraceLines::Append(std::vector<std::string> lines) {
    // Of a batch longer than what is kept, only its end can stay.
    const size_t skip = lines.size() > kMaxLines ? lines.size() - kMaxLines : 0;
    const size_t adding = lines.size() - skip;
    if (adding == 0) return;
    nextSerial_ += skip;
    // The oldest go first, so the rows never exceed what is kept.
    const size_t excess = kept_.size() + adding > kMaxLines ? kept_.size() + adding - kMaxLines : 0;
    if (excess > 0) {
        const uint64_t firstKept = kept_[std::min(excess, kept_.size()) - 1].serial + 1;
        // With a filter the two queues are trimmed separately. Without one, DropShownBefore erases
        // from kept_ itself, and erasing here as well would lose twice as many lines.
        if (Filtered()) {
            kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(excess));
            DropShownBefore(firstKept);
        } else {
            DropShownBefore(firstKept);  // the rows are the kept lines
        }
    }
    std::vector<Line> fresh;
    fresh.reserve(adding);
    for (size_t i = skip; i < lines.size(); ++i) {
        longest_ = std::max(longest_, lines[i].size());
        fresh.push_back({nextSerial_++, std::move(lines[i])});
    }
    if (Filtered()) {
        // These point into fresh, so the matching lines are copied to shown_ before fresh is moved
        // into kept_.
        std::vector<const Line*> matching;
        for (const Line& line : fresh)
            if (Matches(line.text)) matching.push_back(&line);
        if (!matching.empty()) {
            const int first = static_cast<int>(shown_.size());
            beginInsertRows(QModelIndex(), first, first + static_cast<int>(matching.size()) - 1);
            for (const Line* line : matching) shown_.push_back(*line);
            endInsertRows();
        }
        for (Line& line : fresh) kept_.push_back(std::move(line));
        return;
    }
    const int first = static_cast<int>(kept_.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(fresh.size()) - 1);
    for (Line& line : fresh) kept_.push_back(std::move(line));
    endInsertRows();
}

void CTraceLines::Append(const QString& line) {
    Append(std::vector<std::string>{line.toLatin1().toStdString()});
}

void CTraceLines::SetFilter(const QString& text) {
    // A reset costs the view its selection, so an unchanged text is left alone.
    if (text == filter_) return;
    beginResetModel();
    filter_ = text;
    shown_.clear();
    if (Filtered())
        for (const Line& line : kept_)
            if (Matches(line.text)) shown_.push_back(line);
    endResetModel();
}

void CTraceLines::Clear() {
    // The filter stays in force, and serial numbers go on counting.
    beginResetModel();
    kept_.clear();
    shown_.clear();
    longest_ = 0;
    endResetModel();
}

QString CTraceLines::ShownLine(int row) const {
    const std::deque<Line>& shown = Shown();
    if (row < 0 || row >= static_cast<int>(shown.size())) return QString();
    const std::string& text = shown[static_cast<size_t>(row)].text;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

int CTraceLines::rowCount(const QModelIndex& parent) const {
    // A list has rows only under the invisible root; a valid parent is a line and has no children.
    return parent.isValid() ? 0 : static_cast<int>(Shown().size());
}

QVariant CTraceLines::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole)
        return QVariant();
    return ShownLine(index.row());
}
