#pragma once
// Where a remembered window rectangle goes on the screens there are now,
// kept apart from widgets so it can be checked on plain numbers. A stored
// rectangle may hold any 32-bit values (hand-edited, imported, or from a
// screen that is gone); the window must still come up whole on a screen.

#include "model/StoredRect.h"

#include <optional>
#include <vector>

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// `rect` placed on the available area (`areas`, the primary screen's first)
// it overlaps most, or on the first when it overlaps none: made no bigger than
// that area and moved the least way needed to lie inside it. None when it has
// no positive width and height, or there is no usable area.
std::optional<PixelRect> FitOntoScreens(const StoredRect& rect, const std::vector<PixelRect>& areas);
