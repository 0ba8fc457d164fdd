#include "ActivityObserver.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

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

// Opens the connection and checks for XInput 2.2 (from 2.1 on, raw events arrive even while
// another client holds a grab). Null when any of it is missing.
Display* OpenObservedDisplay(std::atomic<bool>& lost, int& xiOpcode) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    InstallIoHandler(display, lost);
    int firstEvent = 0;
    int firstError = 0;
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &xiOpcode, &firstEvent, &firstError) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1) ||
        !SelectRawInput(display) || lost.load()) {
        CloseObservedDisplay(display);
        return nullptr;
    }
    return display;
}

} // namespace

ActivityObserver::~ActivityObserver() {
    // Runs when the library is unloaded or the process ends: no thread may outlive the code.
    Stop();
}

bool ActivityObserver::Start() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable()) {
        if (!m_connectionClosed.load()) {
            return true;
        }
        StopLocked(); // the thread ended on its own (X server gone); begin afresh
    }
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        return false;
    }
    m_connectionClosed.store(false);
    std::promise<bool> ready;
    std::future<bool> started = ready.get_future();

    // The thread takes no signals: they belong to the program's own threads.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        // The promise moves into the thread, so it outlives its own set_value() for certain.
        m_thread = std::thread([this, ready = std::move(ready)]() mutable { Run(std::move(ready)); });
    } catch (const std::system_error&) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        close(m_wakeFd);
        m_wakeFd = -1;
        return false;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    if (!started.get()) {
        m_thread.join();
        close(m_wakeFd);
        m_wakeFd = -1;
        return false;
    }
    return true;
}

bool ActivityObserver::Stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable()) {
        return false;
    }
    StopLocked();
    return true;
}

void ActivityObserver::StopLocked() {
    const uint64_t one = 1;
    // The descriptor is a fresh eventfd; a full counter is impossible, so the write cannot fail
    // in a way that matters, and the thread also ends on its own after a lost connection.
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof(one));
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach(); // only if the process ends from inside the thread itself
    } else {
        m_thread.join();
    }
    close(m_wakeFd);
    m_wakeFd = -1;
}

void ActivityObserver::Run(std::promise<bool> ready) {
    int xiOpcode = 0;
    Display* display = OpenObservedDisplay(m_connectionClosed, xiOpcode);
    if (display == nullptr) {
        ready.set_value(false);
        return;
    }
    ready.set_value(true); // from here on the connection is this thread's alone

    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    while (!m_connectionClosed.load()) {
        // Xlib may already hold events read along with earlier replies; drain before blocking.
        while (!m_connectionClosed.load() && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (IsActivity(event, xiOpcode)) {
                Stamp();
            }
        }
        if (m_connectionClosed.load()) {
            break;
        }
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (fds[1].revents != 0) {
            break;
        }
        if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (fds[0].revents & POLLIN) == 0) {
            m_connectionClosed.store(true);
        }
    }
    // However the loop ended, observation is over; a later Start() must begin afresh.
    m_connectionClosed.store(true);
    CloseObservedDisplay(display);
}
