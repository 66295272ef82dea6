// The program's icon and the name of its desktop entry, so that the window
// system matches the window with its menu entry and shows the same picture.
#pragma once

#include <QIcon>
#include <QImage>

// The desktop entry's file name without ".desktop", also the AppStream id.
extern const char* const kDesktopFileName;

// The icon drawn at size x size pixels: the shapes of the scalable icon that
// is installed (dist/icon/k5830-sfp.svg), on a 64-unit grid.
QImage DrawProgramIcon(int size);

// The installed icon of the desktop's theme, k5830-sfp; where none is
// installed (a program run from the build), the one drawn here.
QIcon ProgramIcon();
