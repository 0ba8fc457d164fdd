// Presses and releases one key (or with "motion" moves the pointer a little) on a compositor
// that wtype cannot drive:
//   nimbrel_inject fake-input [motion]       KWin's org_kde_kwin_fake_input (WAYLAND_DISPLAY)
//   nimbrel_inject remote-desktop [motion]   Mutter's RemoteDesktop session on the session bus
//   nimbrel_inject wait-name NAME   waits until NAME is owned on the session bus
// Exit status 0 when the compositor took both events.
#include "fake-input-client-protocol.h"

#include <systemd/sd-bus.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The fake-input route names the key by evdev code, the remote-desktop route by keysym. Shift
// pressed alone types no character, so the session sees input but no text.
constexpr uint32_t kKeyLeftShift = 42; // evdev code
constexpr uint32_t kKeysymShiftL = 0xffe1;

// Set by Global() while FakeInput() waits for the registry; still null after that wait means the
// compositor does not offer the interface.
org_kde_kwin_fake_input* g_fakeInput = nullptr;
uint32_t g_fakeInputVersion = 0;

// Runs once for each interface the compositor announces and binds only the wanted one.
void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
        // A client may not bind a higher version than the one offered, and nothing here needs more
        // than 4: an offer of 6 binds 4, an offer of 3 binds 3.
        g_fakeInputVersion = version < 4 ? version : 4;
        g_fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, g_fakeInputVersion));
    }
}

// Does nothing, but must exist: libwayland calls the listener's entry for this event, and a null
// entry would end the program.
void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {&Global, &GlobalRemove};

int FakeInput(bool motion) {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no Wayland compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    // Returns once the compositor has answered everything sent so far, so Global() has by then
    // seen the interfaces on offer. Without it the pointer below would still be null.
    wl_display_roundtrip(display);
    if (g_fakeInput == nullptr) {
        std::fprintf(stderr, "the compositor offers no org_kde_kwin_fake_input\n");
        return 1;
    }
    // Has to come before the input requests, since the compositor decides by it whether to accept
    // them.
    org_kde_kwin_fake_input_authenticate(g_fakeInput, "nimbrel tests", "idle detection tests");
    if (motion) {
        // Wayland's fixed-point numbers count 256ths, so 5 is sent as 1280 and 3 as 768.
        org_kde_kwin_fake_input_pointer_motion(g_fakeInput, wl_fixed_from_int(5), wl_fixed_from_int(3));
    } else if (g_fakeInputVersion >= 4) {
        // 1 presses and 0 releases; without the second request the key would stay down in the
        // compositor.
        org_kde_kwin_fake_input_keyboard_key(g_fakeInput, kKeyLeftShift, 1);
        org_kde_kwin_fake_input_keyboard_key(g_fakeInput, kKeyLeftShift, 0);
    } else {
        std::fprintf(stderr, "org_kde_kwin_fake_input version %u has no keys\n", g_fakeInputVersion);
        return 1;
    }
    // The requests above are only queued until this call sends them and waits for the compositor.
    // It must precede the disconnect, and a negative result means the connection failed.
    const int result = wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return result < 0 ? 1 : 0;
}

// Expects a negative errno value, as sd-bus returns it, and negates it for strerror. Frees the
// error's contents and returns the exit status, so callers can return its result directly.
int Fail(const char* step, int result, sd_bus_error& error) {
    std::fprintf(stderr, "%s failed: %s (%s)\n", step, error.message != nullptr ? error.message : "",
                 std::strerror(-result));
    sd_bus_error_free(&error);
    return 1;
}

// Runs a whole session in order: CreateSession gives the object path, Start opens the session,
// then comes the input, and Stop ends it.
int RemoteDesktop(bool motion) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        std::fprintf(stderr, "no session bus\n");
        return 1;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int result = sd_bus_call_method(bus, "org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                                    "org.gnome.Mutter.RemoteDesktop", "CreateSession", &error, &reply, "");
    if (result < 0) {
        return Fail("CreateSession", result, error);
    }
    const char* path = nullptr;
    sd_bus_message_read(reply, "o", &path);
    // The path read from the reply points into that message, so it is copied before the message is
    // released.
    const std::string session = path != nullptr ? path : "";
    sd_bus_message_unref(reply);
    constexpr char kSession[] = "org.gnome.Mutter.RemoteDesktop.Session";
    result = sd_bus_call_method(bus, "org.gnome.Mutter.RemoteDesktop", session.c_str(), kSession, "Start",
                                &error, nullptr, "");
    if (result < 0) {
        return Fail("Start", result, error);
    }
    if (motion) {
        // "dd" makes sd-bus take two doubles from the variable arguments, so the values must be
        // written 5.0 and 3.0; plain integers would be misread.
        result = sd_bus_call_method(bus, "org.gnome.Mutter.RemoteDesktop", session.c_str(), kSession,
                                    "NotifyPointerMotionRelative", &error, nullptr, "dd", 5.0, 3.0);
        if (result < 0) {
            return Fail("NotifyPointerMotionRelative", result, error);
        }
    } else {
        // First pass presses, second releases. The "b" in the signature takes an int, which is why
        // the loop variable is not a bool.
        for (const int pressed : {1, 0}) {
            result =
                sd_bus_call_method(bus, "org.gnome.Mutter.RemoteDesktop", session.c_str(), kSession,
                                   "NotifyKeyboardKeysym", &error, nullptr, "ub", kKeysymShiftL, pressed);
            if (result < 0) {
                return Fail("NotifyKeyboardKeysym", result, error);
            }
        }
    }
    // The input has been accepted by now, so the result of Stop does not affect the exit status.
    sd_bus_call_method(bus, "org.gnome.Mutter.RemoteDesktop", session.c_str(), kSession, "Stop", &error,
                       nullptr, "");
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return 0;
}

// Waits up to 20 s for `name` to appear on the session bus.
int WaitForName(const char* name) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        std::fprintf(stderr, "no session bus\n");
        return 1;
    }
    // 400 tries with 50 ms of sleep after each make the 20 seconds; time spent in the calls comes
    // on top.
    for (int attempt = 0; attempt < 400; ++attempt) {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        int owned = 0;
        // Asks the bus itself and not the service, so the question does not start it. A failed
        // call leaves owned at 0 and counts as "not yet".
        if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", &error, &reply, "s", name) >= 0) {
            sd_bus_message_read(reply, "b", &owned);
        }
        // Reply and error belong to one try and are released in each round; the reply may still be
        // null here, which sd-bus accepts.
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
        if (owned != 0) {
            sd_bus_flush_close_unref(bus);
            return 0;
        }
        usleep(50000);
    }
    std::fprintf(stderr, "%s never appeared on the bus\n", name);
    sd_bus_flush_close_unref(bus);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Without arguments the mode is empty, matches nothing below and ends in the usage text.
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool motion = argc > 2 && std::string(argv[2]) == "motion";
    if (mode == "fake-input") {
        return FakeInput(motion);
    }
    if (mode == "remote-desktop") {
        return RemoteDesktop(motion);
    }
    // Without a name this falls through to the usage text as well.
    if (mode == "wait-name" && argc > 2) {
        return WaitForName(argv[2]);
    }
    std::fprintf(stderr, "usage: nimbrel_inject fake-input|remote-desktop|wait-name NAME\n");
    // 2 marks a wrong call, as distinct from 1 for a step that failed.
    return 2;
}
