#pragma once
// Input of an X display through XInput 2 raw events: keys and buttons (the wheel included) are
// activity, pointer motion is not.

#include "idle/ActivitySource.h"
#include "idle/IdleState.h"

#include <memory>

// Null when there is no display, no X server or no XInput 2.1.
std::unique_ptr<ActivitySource> OpenX11Source(IdleState& state);
