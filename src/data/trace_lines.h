// The trace window's lines: the last kMaxLines kept, oldest first, and the
// rows shown, which are those holding the filter text (all without one).
#pragma once

#include <QAbstractListModel>
#include <QString>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CTraceLines : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr size_t kMaxLines = 100000;

    explicit CTraceLines(QObject* parent = nullptr);

    // Adds a batch of lines at the end, dropping the oldest beyond kMaxLines.
    // The lines stay as the driver wrote them (8-bit text) until a row is
    // shown: a flood costs no conversion of lines nobody looks at.
    void Append(std::vector<std::string> lines);
    void Append(const QString& line);
    // Shows only the lines holding text (any case); empty shows all.
    void SetFilter(const QString& text);
    void Clear();

    size_t KeptCount() const { return kept_.size(); }
    // Characters of the longest line added since the last Clear.
    size_t Longest() const { return longest_; }
    QString ShownLine(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Line {
        uint64_t serial;
        std::string text;
    };
    bool Filtered() const { return !filter_.isEmpty(); }
    bool Matches(const std::string& text) const;
    std::deque<Line>& Shown() { return Filtered() ? shown_ : kept_; }
    const std::deque<Line>& Shown() const { return Filtered() ? shown_ : kept_; }
    // Drops the shown rows older than the oldest kept line.
    void DropShownBefore(uint64_t serial);

    std::deque<Line> kept_;
    std::deque<Line> shown_;  // only while filtered
    QString filter_;
    uint64_t nextSerial_ = 0;
    size_t longest_ = 0;
};
