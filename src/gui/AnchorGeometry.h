#pragma once
// The arithmetic of resizable dialogs, kept apart from widgets so it can be
// checked on plain numbers: where a recorded child rectangle goes when the
// dialog changes from its recorded size to its current one.

// Anchor bits, the same for the horizontal and the vertical direction.
constexpr int kAnchorKeepSize = 1; // keep the width or height
constexpr int kAnchorKeepNear = 2; // the left or top edge stays where it was
constexpr int kAnchorMoveFar = 4;  // the right or bottom edge follows the dialog's growth
// No bit set: both edges scale with the dialog's size.

struct AnchorRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const AnchorRect&) const = default;
};

struct AnchorSize {
    int width = 0;
    int height = 0;
};

// One direction: the near and far edge of a recorded span, given the growth
// `delta` and the scale `scale` of the dialog in that direction.
void AnchorSpan(int nearEdge, int farEdge, int anchors, int delta, double scale, int& newNear, int& newFar);

// The child's rectangle for the dialog at `current`, from its rectangle
// recorded when the dialog was `initial`. Always computed from the recorded
// state, so repeated resizing accumulates no rounding.
AnchorRect ComputeAnchoredRect(const AnchorRect& recorded, int horizontalAnchors, int verticalAnchors,
                               AnchorSize initial, AnchorSize current);
