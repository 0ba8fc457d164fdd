#pragma once
// Which desktop interface tells the library about input: the order in which they are tried at
// init, from the environment alone, so the rule can be checked without any desktop running.

#include <functional>
#include <string_view>

enum class IdleSource {
    None,
    ExtIdleNotify,    // Wayland, ext-idle-notify-v1 (KDE Plasma 6, newer wlroots desktops)
    KdeIdle,          // Wayland, org_kde_kwin_idle (older KWin and wlroots desktops)
    GnomeIdleMonitor, // org.gnome.Mutter.IdleMonitor on the session bus
    X11,              // XInput 2 raw events
};

// Short name for messages: "wayland (ext-idle-notify-v1)", "x11 (XInput 2)", ...
const char* IdleSourceName(IdleSource source);

// The first source that `opens` accepts, trying them in this order:
//  - `forced` (DAYLEDGER_IDLE_SOURCE) "x11", "wayland" or "gnome": only that one (wayland: the
//    ext protocol, then KDE's);
//  - otherwise, in a Wayland session (`waylandDisplay` set and not empty): ext-idle-notify-v1,
//    org_kde_kwin_idle, GNOME's idle monitor, and X11 last (XWayland sees X programs only,
//    better than nothing);
//  - otherwise X11 alone.
// A null pointer stands for an unset variable. An unknown forced value counts as unset.
IdleSource ChooseIdleSource(const char* forced, const char* waylandDisplay,
                            const std::function<bool(IdleSource)>& opens);

// True when `forced` is one of the names above (so a misspelling can be told).
bool IsKnownIdleSourceName(std::string_view forced);
