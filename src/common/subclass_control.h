// Replacing a placeholder control with a drawn control, shared by the
// display controls.
#pragma once

class QWidget;

// Moves replacement into control's place (parent, geometry, object name,
// stacking order, visibility) and deletes control.
void TakeControlPlace(QWidget* replacement, QWidget* control);
// The child of dialog whose object name is id in decimal, or null.
QWidget* FindControl(QWidget* dialog, int id);
// TakeControlPlace for the child of dialog with that id; false when there is
// none (nothing changes then).
bool TakeControlPlace(QWidget* replacement, int id, QWidget* dialog);
