// A drawn rotary selector knob with three to eight labelled positions around
// it, position 0 at the lower left and the others clockwise. The operator
// turns it by dragging its pointer, or sets it by clicking a label or near a
// position; each choice is signalled to the owner (Chosen).
#pragma once

#include <QImage>
#include <QRgb>

#include <vector>

#include "common/panel_color.h"
#include "panels/trigger/drawn_selector.h"

class CRotarySelector : public CDrawnSelector {
    Q_OBJECT

public:
    // items: '#'-terminated labels; rect: the frame rectangle in parent's
    // client pixels; marginDivisor: the knob keeps 1/divisor of the width and
    // height free on each side; titleColour in the panels' layout
    // (panel_color.h); message: what Chosen carries.
    CRotarySelector(const std::string& items, const std::string& title, QWidget* parent,
                    const QRect& rect, double marginDivisor, QRgb titleColour, int message);

    void Paint(QPainter& painter) override;

    // 0 <= i < Count(): selects i, moves the yellow highlight to it and
    // repaints at once; anything else is ignored. No Chosen is sent.
    void SetSelection(int i);
    // Selects i and highlights its label without drawing (before the first
    // paint); an index out of range is ignored.
    void PresetSelection(int i);
    int GetSelection() const override { return selected_; }
    bool Choose(int i) override;
    int HighlightedLabel() const { return highlighted_; }
    bool Dragging() const { return dragging_; }

    void MouseDown(int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseUp(int x, int y) override;

    // The geometry the next paint draws, in the parent's client pixels; it
    // needs no earlier paint. Rectangles' right and bottom are exclusive
    // (QRect::right() is one less).
    struct Geometry {
        QRect square, disc;
        int cx = 0, cy = 0;
        double rOut = 0, rIn = 0;
    };
    Geometry Layout() const;
    // Empty without an angle table (fewer than 3 or more than 8 items).
    const std::vector<double>& Angles() const { return angles_; }
    QPoint TickPoint(int i) const;
    QRect LabelRect(int i) const;
    QRect PointerHitBox() const;

    // Colours, fixed.
    static constexpr QRgb kFace = PanelRgb(192, 192, 192), kDisc = PanelRgb(128, 128, 128),
                          kBezelLight = PanelRgb(255, 255, 255), kBezelDark = PanelRgb(64, 64, 64),
                          kPointer = PanelRgb(0, 255, 255), kGrabbed = PanelRgb(255, 255, 255),
                          kHighlight = PanelRgb(255, 255, 0);
    static constexpr uint32_t kGrabPauseMs = 150;

protected:
    void KeyStep(int step) override;

private:
    QPoint PointAt(const Geometry& g, double angle, double radius) const;
    void PaintBody(QPainter& painter, const Geometry& g);
    void PaintPointer(QPainter& painter, const Geometry& g) const;
    double SelectedAngle() const;

    std::vector<double> angles_;
    double marginDivisor_;
    QRgb titleColour_;
    int selected_ = 0;
    int highlighted_ = 0;
    bool pressedInside_ = false;
    bool dragging_ = false;
    QRgb pointerColour_ = kPointer;

    // The frame, bezel and disc depend only on the geometry and the system
    // colours; they are drawn once into this raster and copied on each paint.
    QImage body_;
    QRect bodyRect_;
    QRgb bodyShadow_ = 0, bodyHighlight_ = 0;
};
