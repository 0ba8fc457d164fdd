#pragma once
// A window or dialog rectangle as the store keeps it: screen coordinates of
// the left, top, right and bottom edges.

#include <cstdint>

struct StoredRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const StoredRect&) const = default;
};
