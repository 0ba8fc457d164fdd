/*
 * Fits a stored rectangle onto one of the given screen areas by treating its horizontal and
 * vertical extents as independent spans. The area with the largest overlap is picked first, then
 * each span is shrunk and moved into it. The arithmetic stays in 64 bits until the result is
 * built, so extreme stored edges don't overflow.
 */
#include "gui/ScreenFit.h"

#include <algorithm>
#include <cstdint>

namespace {

// Edges in 64 bits: right - left of two 32-bit values needs 33.
struct Span {
    int64_t nearEdge;
    int64_t size;
};

int64_t Overlap(Span a, int64_t areaNear, int64_t areaSize) {
    const int64_t from = std::max(a.nearEdge, areaNear);
    const int64_t to = std::min(a.nearEdge + a.size, areaNear + areaSize);
    return std::max<int64_t>(0, to - from);
}

// The span made no bigger than the area's and moved inside it.
Span FitSpan(Span span, int64_t areaNear, int64_t areaSize) {
    const int64_t size = std::min(span.size, areaSize);
    // The size is already at most the area's, so the upper bound can't fall below the lower one,
    // as clamp requires. A span at 1800 of size 400 on an area from 0 to 1920 moves to 1520.
    return Span{std::clamp(span.nearEdge, areaNear, areaNear + areaSize - size), size};
}

} // namespace

std::optional<PixelRect> FitOntoScreens(const StoredRect& rect, const std::vector<PixelRect>& areas) {
    const Span horizontal{rect.left, static_cast<int64_t>(rect.right) - rect.left};
    const Span vertical{rect.top, static_cast<int64_t>(rect.bottom) - rect.top};
    if (horizontal.size <= 0 || vertical.size <= 0) {
        return std::nullopt;
    }
    const PixelRect* best = nullptr;
    // Starting below zero lets the first usable area win even with no overlap; the strict
    // comparison further down keeps the earlier area on a tie.
    int64_t bestOverlap = -1;
    for (const PixelRect& area : areas) {
        if (area.width <= 0 || area.height <= 0) {
            continue;
        }
        // At most 2^31 on each side: the product fits.
        const int64_t overlap =
            Overlap(horizontal, area.x, area.width) * Overlap(vertical, area.y, area.height);
        if (overlap > bestOverlap) {
            best = &area;
            bestOverlap = overlap;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    const Span x = FitSpan(horizontal, best->x, best->width);
    const Span y = FitSpan(vertical, best->y, best->height);
    return PixelRect{static_cast<int>(x.nearEdge), static_cast<int>(y.nearEdge), static_cast<int>(x.size),
                     static_cast<int>(y.size)};
}
