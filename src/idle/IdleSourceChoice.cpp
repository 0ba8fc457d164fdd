/*
 * Decides which input source to use by building an ordered candidate list from the two settings
 * and offering each entry to the caller's `opens`. FirstThatOpens stops at the first one accepted,
 * so later candidates are never tried.
 */
#include "idle/IdleSourceChoice.h"

#include <initializer_list>

namespace {

IdleSource FirstThatOpens(std::initializer_list<IdleSource> order,
                          const std::function<bool(IdleSource)>& opens) {
    for (const IdleSource source : order) {
        if (opens(source)) {
            return source;
        }
    }
    return IdleSource::None;
}

} // namespace

const char* IdleSourceName(IdleSource source) {
    switch (source) {
    case IdleSource::ExtIdleNotify:
        return "wayland (ext-idle-notify-v1)";
    case IdleSource::KdeIdle:
        return "wayland (org_kde_kwin_idle)";
    case IdleSource::GnomeIdleMonitor:
        return "gnome (org.gnome.Mutter.IdleMonitor)";
    case IdleSource::X11:
        return "x11 (XInput 2)";
    case IdleSource::None:
        // Shares the final return with values outside the enum.
        break;
    }
    return "none";
}

// Case matters: "X11" is not known. The names must match those ChooseIdleSource compares with.
bool IsKnownIdleSourceName(std::string_view forced) {
    return forced == "x11" || forced == "wayland" || forced == "gnome";
}

IdleSource ChooseIdleSource(const char* forced, const char* waylandDisplay,
                            const std::function<bool(IdleSource)>& opens) {
    // A string_view must not be built from a null pointer.
    const std::string_view wanted = forced != nullptr ? forced : "";
    if (wanted == "x11") {
        return FirstThatOpens({IdleSource::X11}, opens);
    }
    // A forced choice has no fallback: if both protocols fail, the result is None even where X11
    // would open.
    if (wanted == "wayland") {
        return FirstThatOpens({IdleSource::ExtIdleNotify, IdleSource::KdeIdle}, opens);
    }
    if (wanted == "gnome") {
        return FirstThatOpens({IdleSource::GnomeIdleMonitor}, opens);
    }
    if (waylandDisplay != nullptr && waylandDisplay[0] != '\0') {
        return FirstThatOpens(
            {IdleSource::ExtIdleNotify, IdleSource::KdeIdle, IdleSource::GnomeIdleMonitor, IdleSource::X11},
            opens);
    }
    return FirstThatOpens({IdleSource::X11}, opens);
}
