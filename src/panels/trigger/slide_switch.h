// A drawn vertical slide switch: a lever in a slot beside a scale with one
// tick per labelled position, position 0 at the top. The lever always rests
// on a tick; the operator drags it or clicks beside a tick, and each release
// after a press on the switch is signalled to the owner (Chosen).
#pragma once

#include <QRgb>

#include <algorithm>
#include <vector>

#include "panels/trigger/drawn_selector.h"

class CSlideSwitch : public CDrawnSelector {
    Q_OBJECT

public:
    // items: '#'-terminated labels; title may be empty; message: what Chosen
    // carries; rect: the frame rectangle in parent's client pixels; colours
    // in the panels' layout (panel_color.h).
    CSlideSwitch(QWidget* parent, const std::string& items, const std::string& title, int message,
                 const QRect& rect, QRgb background, QRgb highlight, QRgb shadow, QRgb titleColour);

    void Paint(QPainter& painter) override;

    // 0 <= i < Count(): selects i, puts the lever on its tick and repaints at
    // once; anything else is ignored. No Chosen is sent.
    void SetPosition(int i);
    int GetSelection() const override { return selected_; }
    bool Choose(int i) override;
    bool Dragging() const { return dragging_; }

    void MouseDown(int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseUp(int x, int y) override;

    // The layout, in the parent's client pixels; it needs no earlier paint.
    // Rectangles' right and bottom are exclusive (QRect::right() is one less).
    QRect Lever() const;  // where the lever is drawn now
    QRect Track() const;
    int TickColumn() const;
    const std::vector<int>& TickYs() const;

    static constexpr uint32_t kDragStartMs = 75;
    static constexpr int kDragStartPixels = 3;
    static constexpr int kStepPixels = 5;

protected:
    void KeyStep(int step) override;

private:
    struct Scale {
        int leverLeft = 0, leverRight = 0, leverHeight = 0;
        QRect track;
        int tickColumn = -1;
        std::vector<int> ticks;
    };
    const Scale& Layout() const;
    QRect LeverOn(int y) const;
    void PaintTrack(QPainter& painter) const;
    void PaintLever(QPainter& painter) const;
    int Limit(int i) const { return std::clamp(i, 0, Count() - 1); }

    QRgb background_, highlight_, shadow_, titleColour_;
    int selected_ = 0;
    bool pressed_ = false, dragging_ = false, pressedInside_ = false, snapDone_ = false;
    uint32_t pressTime_ = 0;
    QPoint pressPoint_;
    int cursorHeight_ = 0;  // the height the cursor was last put at

    // Laid out once, from the rectangle and the font, when first needed.
    mutable Scale scale_;
    mutable bool laidOut_ = false;
};
