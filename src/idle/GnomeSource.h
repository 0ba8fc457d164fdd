#pragma once
// Input of a GNOME session through Mutter's idle monitor on the session bus. Two watches do the
// work without polling: an idle watch of kIdleNoticeMs fires that long after the last input (the
// moment is then exact), a user-active watch fires with the next input.

#include "idle/ActivitySource.h"
#include "idle/IdleState.h"

#include <memory>

// Null when there is no session bus or nobody there owns org.gnome.Mutter.IdleMonitor.
std::unique_ptr<ActivitySource> OpenGnomeSource(IdleState& state);
