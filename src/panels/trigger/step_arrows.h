// A vertical scroll bar that is only its two arrows, beside an edit field it
// steps. It reports the arrows as a scroll bar does: a line up or down for
// each press and each repeat while the button is held, then the end of the
// scroll when the button is let go.
#pragma once

#include <QScrollBar>

class CStepArrows : public QScrollBar {
    Q_OBJECT

public:
    enum Code { kLineUp, kLineDown, kEndScroll };

    explicit CStepArrows(QWidget* parent);

signals:
    void Scrolled(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void OnAction(int action);

    bool scrolling_ = false;  // a press on an arrow waits for its release
};
