#include "idle/X11Source.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <atomic>

namespace {

// Xlib's default reaction to a lost connection is to print a line and exit(). The program must
// outlive an X server dying under this connection, so for our display the process-wide handler
// returns quietly and the per-display exit handler only notes the loss; the thread then ends.
// Every other display keeps whatever handler was there before.
std::atomic<Display*> g_observedDisplay{nullptr};
XIOErrorHandler g_previousIoHandler = nullptr;

int OnIoError(Display* display) {
    if (display == g_observedDisplay.load()) {
        return 0;
    }
    return g_previousIoHandler != nullptr ? g_previousIoHandler(display) : 0;
}

void OnConnectionLost(Display*, void* lost) {
    static_cast<std::atomic<bool>*>(lost)->store(true);
}

void InstallIoHandler(Display* display, std::atomic<bool>& lost) {
    g_observedDisplay.store(display);
    XSetIOErrorExitHandler(display, &OnConnectionLost, &lost);
    const XIOErrorHandler previous = XSetIOErrorHandler(&OnIoError);
    if (previous != &OnIoError) {
        g_previousIoHandler = previous;
    }
}

void RemoveIoHandler() {
    // Only undo it while it is still ours; a handler set later by someone else stays.
    const XIOErrorHandler current = XSetIOErrorHandler(g_previousIoHandler);
    if (current != &OnIoError) {
        XSetIOErrorHandler(current);
    }
    g_observedDisplay.store(nullptr);
}

void CloseObservedDisplay(Display* display) {
    XCloseDisplay(display);
    RemoveIoHandler();
}

bool IsActivity(const XEvent& event, int xiOpcode) {
    if (event.type != GenericEvent || event.xcookie.extension != xiOpcode) {
        return false;
    }
    switch (event.xcookie.evtype) {
    case XI_RawKeyPress:
    case XI_RawKeyRelease:
    case XI_RawButtonPress: // wheel steps arrive as buttons 4 to 7
    case XI_RawButtonRelease:
        return true;
    default:
        return false;
    }
}

// Raw events of every master device on every root window. Raw motion is not selected at all:
// a moving pointer is not activity, and not waking up for it keeps the thread cheap.
bool SelectRawInput(Display* display) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask{};
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        if (XISelectEvents(display, RootWindow(display, screen), &mask, 1) != Success) {
            return false;
        }
    }
    XSync(display, False);
    return true;
}

class X11Source : public ActivitySource {
public:
    explicit X11Source(IdleState& state) : m_state(state) {}
    ~X11Source() override {
        if (m_display != nullptr) {
            CloseObservedDisplay(m_display);
        }
    }
    X11Source(const X11Source&) = delete;
    X11Source& operator=(const X11Source&) = delete;

    // Opens the connection and checks for XInput 2.2 (from 2.1 on, raw events arrive even while
    // another client holds a grab).
    bool Open() {
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr) {
            return false;
        }
        InstallIoHandler(m_display, m_lost);
        int firstEvent = 0;
        int firstError = 0;
        int major = 2;
        int minor = 2;
        if (!XQueryExtension(m_display, "XInputExtension", &m_xiOpcode, &firstEvent, &firstError) ||
            XIQueryVersion(m_display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1) ||
            !SelectRawInput(m_display) || m_lost.load()) {
            CloseObservedDisplay(m_display);
            m_display = nullptr;
            return false;
        }
        return true;
    }

    bool Prepare() override {
        // Xlib may already hold events read along with earlier replies; drain before blocking.
        while (!m_lost.load() && XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (IsActivity(event, m_xiOpcode)) {
                m_state.SetLastInput(ReadTick());
            }
        }
        return !m_lost.load();
    }

    pollfd PollRequest() const override { return {ConnectionNumber(m_display), POLLIN, 0}; }

    bool Handle(short revents) override {
        if ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (revents & POLLIN) == 0) {
            m_lost.store(true);
        }
        return !m_lost.load();
    }

private:
    IdleState& m_state;
    Display* m_display = nullptr;
    int m_xiOpcode = 0;
    std::atomic<bool> m_lost{false};
};

} // namespace

std::unique_ptr<ActivitySource> OpenX11Source(IdleState& state) {
    auto source = std::make_unique<X11Source>(state);
    if (!source->Open()) {
        return nullptr;
    }
    return source;
}
