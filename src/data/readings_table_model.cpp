/*
 * Presents the chart's history to a table view without copying it. The history changes first and
 * the model is told afterwards, so rows_ holds the count last announced to the view and is moved
 * on in step with the begin and end calls.
 */
#include "data/readings_table_model.h"

#include <QDateTime>

CReadingsTableModel::CReadingsTableModel(const CReadingHistory* history, QObject* parent)
    : QAbstractTableModel(parent), history_(history) {
    rows_ = static_cast<int>(history_->Samples().size());
}

void CReadingsTableModel::SetChannels(const std::vector<ChartChannel>& channels) {
    // New channels change the number of columns and their meaning, so the whole model is reset;
    // the row count is brought up to date within the same reset.
    beginResetModel();
    channels_ = channels;
    rows_ = static_cast<int>(history_->Samples().size());
    endResetModel();
}

// Call after the history has changed, once for each sample added. With 600 rows and one dropped,
// row 0 is removed, leaving 599, and row 599 is then inserted.
void CReadingsTableModel::SampleAdded(size_t dropped) {
    // Rows the view was never told of cannot be removed from it.
    const int drop = std::min(static_cast<int>(dropped), rows_);
    if (drop > 0) {
        beginRemoveRows(QModelIndex(), 0, drop - 1);
        rows_ -= drop;
        endRemoveRows();
    }
    const int now = static_cast<int>(history_->Samples().size());
    if (now > rows_) {
        beginInsertRows(QModelIndex(), rows_, now - 1);
        rows_ = now;
        endInsertRows();
    }
}

int CReadingsTableModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : rows_;
}

int CReadingsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + static_cast<int>(channels_.size());
}

QVariant CReadingsTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return QVariant();
    const auto& samples = history_->Samples();
    // Checked against the history itself, which may already be shorter than rows_ while a change
    // is being announced.
    if (index.row() < 0 || index.row() >= static_cast<int>(samples.size())) return QVariant();
    const ReadingSample& sample = samples[static_cast<size_t>(index.row())];
    if (index.column() == 0)
        return QDateTime::fromMSecsSinceEpoch(sample.msecs).toString("yyyy-MM-dd hh:mm:ss.zzz");
    const size_t column = static_cast<size_t>(index.column() - 1);
    if (column >= channels_.size()) return QVariant();
    const std::optional<double> value = sample.Element(channels_[column].element);
    // As the grid writes it ("%g"), whatever the locale.
    return value ? QString::number(*value, 'g', 6) : QString();
}

QVariant CReadingsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    // Rows are numbered from 1 at the oldest reading kept, so a reading's number falls as older
    // ones go.
    if (orientation == Qt::Vertical) return section + 1;
    if (section == 0) return QStringLiteral("Time");
    const size_t column = static_cast<size_t>(section - 1);
    return column < channels_.size() ? QStringLiteral("Channel %1").arg(channels_[column].channel)
                                     : QVariant();
}
