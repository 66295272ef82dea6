// What the rotary selector and the slide switch share. Each is a small widget
// over the frame rectangle its dialog gives it, so Qt does focus, enabling and
// event delivery; its geometry, drawing and mouse rules work in the dialog's
// client pixels, as the dialog's layout states them. A press inside the widget
// holds the mouse for it until the release, wherever that is, so it sees the
// move and release messages of its own press and no others.
//
// A dialog wires one up like this:
//   auto* knob = new CRotarySelector(LoadString(15), LoadString(16), this,
//                                    DluRect(4, 20, 105, 112), 3.5, kPaletteBlue, 0x464);
//   connect(knob, &CDrawnSelector::Chosen, this, &CTrigDlg::OnSelectorChosen);
//   connect(knob, &CDrawnSelector::Pressed, this, &CTrigDlg::OnMousePressed);
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QPainter;

class CDrawnSelector : public QWidget {
    Q_OBJECT

public:
    int Count() const { return static_cast<int>(items_.size()); }
    const std::vector<std::string>& Items() const { return items_; }
    const std::string& Title() const { return title_; }
    int Message() const { return message_; }

    // The frame rectangle in the parent's client pixels: left, top and right,
    // bottom exclusive (the widget's geometry).
    int Left() const { return geometry().left(); }
    int Top() const { return geometry().top(); }
    int Right() const { return geometry().left() + geometry().width(); }
    int Bottom() const { return geometry().top() + geometry().height(); }
    bool Inside(int x, int y) const {
        return x >= Left() && x < Right() && y >= Top() && y < Bottom();
    }

    // Draws the whole control on a painter over the parent's client area.
    virtual void Paint(QPainter& painter) = 0;
    // The selected position, 0 to Count() - 1.
    virtual int GetSelection() const = 0;
    // Chooses position i as a click on it does: the control moves there and
    // Chosen follows, also when it was there already. Refused (false) while
    // the control is disabled or dragged, and for a position it does not have.
    virtual bool Choose(int i) = 0;
    // A step as an arrow key makes it (+1 or -1); nothing while disabled.
    void Step(int step);

    // The parent's left-button and move messages, in its client pixels.
    virtual void MouseDown(int x, int y) = 0;
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseUp(int x, int y) = 0;

    // Enables or disables (Qt's own flag: a disabled control gets no mouse or
    // keyboard input and draws its texts greyed) and repaints at once.
    void SetEnabled(bool flag);
    bool IsEnabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

signals:
    // The operator has made a choice. Always delivered through the event
    // queue, after the mouse or key handler has returned, so the receiver sees
    // the control's final position.
    void Chosen(int message);
    // A left-button press on the control, after the control has handled it.
    // The dialog runs its own press handling here, as for a press on its
    // background (a press on a disabled control reaches the dialog directly).
    void Pressed();

protected:
    // items: '#'-terminated labels (text after the last '#' is not one); the
    // text is read as through a 256-byte buffer. rect: in the parent's pixels.
    CDrawnSelector(QWidget* parent, const std::string& items, const std::string& title, int message,
                   const QRect& rect);

    void PostChosen();
    // Tells the accessibility tree the selected position (after any change).
    void SelectionChanged();
    // The screen point of a point in the parent's client pixels.
    QPoint ToGlobal(const QPoint& parentPoint) const;

    // A text with its top-left corner at `at`: the cell of its extent filled
    // with background, cut to clip. Enabled, in colour; disabled, through the
    // style's disabled-text drawing with the disabled palette.
    void DrawText(QPainter& painter, const QPoint& at, const QString& text, const QColor& colour,
                  const QColor& background, const QRect& clip) const;
    static QString ToQString(const std::string& text);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Right and Down step +1, Left and Up -1, each a choice.
    void keyPressEvent(QKeyEvent* event) override;
    virtual void KeyStep(int step) = 0;

private:
    QPoint ToParent(const QPointF& local) const;

    std::vector<std::string> items_;
    std::string title_;
    int message_;
};
