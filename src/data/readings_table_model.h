// The readings chart's data as a table: a row per reading (time first), a
// column per charted channel, the values as the grid writes them.
#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "data/reading_history.h"

struct ChartChannel {
    int channel;  // 100..163
    int element;  // the CVT element its readings land in
};

class CReadingsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit CReadingsTableModel(const CReadingHistory* history, QObject* parent = nullptr);

    void SetChannels(const std::vector<ChartChannel>& channels);
    // The history gained its newest sample after losing dropped old ones.
    void SampleAdded(size_t dropped);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const CReadingHistory* history_;
    std::vector<ChartChannel> channels_;
    int rows_ = 0;  // rows the view knows of
};
