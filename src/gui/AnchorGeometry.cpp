/*
 * Works out each direction separately: ComputeAnchoredRect turns the two dialog sizes into a
 * growth and a ratio, and AnchorSpan applies them to one pair of edges according to the anchor
 * bits.
 */
#include "gui/AnchorGeometry.h"

namespace {

// Products with the scale are cut toward zero to whole pixels.
int Scaled(int edge, double scale) {
    return static_cast<int>(edge * scale);
}

double Ratio(int current, int initial) {
    // A dialog recorded with no extent cannot scale; keep its children still.
    return initial != 0 ? static_cast<double>(current) / initial : 1.0;
}

} // namespace

// For a span 10 to 60 in a dialog growing from 200 to 300, delta is 100 and scale 1.5. No bits
// give 15 to 90, keep-size alone 15 to 65, keep-size with move-far 110 to 160, and keep-near with
// move-far 10 to 160.
void AnchorSpan(int nearEdge, int farEdge, int anchors, int delta, double scale, int& newNear, int& newFar) {
    const bool keepSize = (anchors & kAnchorKeepSize) != 0;
    const bool keepNear = (anchors & kAnchorKeepNear) != 0;
    const bool moveFar = (anchors & kAnchorMoveFar) != 0;

    if (keepNear) {
        newNear = nearEdge;
    } else if (keepSize && moveFar) {
        newNear = nearEdge + delta;
    } else {
        newNear = Scaled(nearEdge, scale);
    }

    if (moveFar) {
        newFar = farEdge + delta;
    } else if (keepSize) {
        // Uses the near edge set above, so the near edge has to be settled first.
        newFar = newNear + (farEdge - nearEdge);
    } else {
        newFar = Scaled(farEdge, scale);
    }
}

AnchorRect ComputeAnchoredRect(const AnchorRect& recorded, int horizontalAnchors, int verticalAnchors,
                               AnchorSize initial, AnchorSize current) {
    AnchorRect result;
    AnchorSpan(recorded.left, recorded.right, horizontalAnchors, current.width - initial.width,
               Ratio(current.width, initial.width), result.left, result.right);
    AnchorSpan(recorded.top, recorded.bottom, verticalAnchors, current.height - initial.height,
               Ratio(current.height, initial.height), result.top, result.bottom);
    return result;
}
