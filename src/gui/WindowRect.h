#pragma once
// Remembered window rectangles on the Qt side: read from a window as stored,
// and put back fitted onto the screens there are now (see ScreenFit.h).

#include "model/StoredRect.h"

#include <QRect>

class QWidget;

// Edges as stored: left, top, and right/bottom one past the last pixel.
StoredRect ToStoredRect(const QRect& rect);

// Moves and sizes `window` to `rect` fitted onto the available screen areas;
// false, and the window left as it was, when `rect` has no positive size.
bool RestoreWindowRect(QWidget& window, const StoredRect& rect);
