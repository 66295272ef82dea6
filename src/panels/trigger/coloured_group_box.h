// A group box whose caption is drawn in a colour of its own; the controls it
// frames keep the dialog's colours.
#pragma once

#include <QColor>
#include <QGroupBox>

class CColouredGroupBox : public QGroupBox {
    Q_OBJECT

public:
    CColouredGroupBox(const QString& title, const QColor& captionColour, QWidget* parent);

    QColor CaptionColour() const { return captionColour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor captionColour_;
};
