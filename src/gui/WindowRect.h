#pragma once
// Remembered window rectangles on the Qt side. A rectangle is remembered as
// the window's frame on the screen, title bar and borders included, the way
// the other desktop kept it: a rectangle imported from there opens where it
// was, and one saved here reads back the same. Put back, it is fitted onto
// the screens there are now (see ScreenFit.h).

#include "model/StoredRect.h"

#include <QRect>

class QWidget;

// Edges as stored: left, top, and right/bottom one past the last pixel.
StoredRect ToStoredRect(const QRect& rect);

// The window's frame rectangle as stored; its normal rectangle while it is
// maximised or minimised.
StoredRect ReadWindowRect(const QWidget& window);

// Moves and sizes the frame of `window` to `rect` fitted onto the available
// screen areas; false, and the window left as it was, when `rect` has no
// positive size. The window manager tells the frame's size only once the
// window is shown: until then the rectangle is kept, and the window is put
// there again as soon as its frame is known.
bool RestoreWindowRect(QWidget& window, const StoredRect& rect);
