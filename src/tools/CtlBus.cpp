/*
 * Turns each request to the program into one blocking method call over sd-bus, and turns incoming
 * signals into a list of changes the caller collects. Connect comes first, since everything else
 * uses the connection it opens. A request is built by NewCall, sent and released by Send, and its
 * reply unpacked here; failures come back as a BusFailure. For watching, Watch registers two
 * handlers that append to m_seen, and Process runs them and hands the collected changes over.
 * GetOwner belongs after Watch, so a change of owner is either in its answer or among the signals.
 */
#include "tools/CtlBus.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <poll.h>
#include <utility>

namespace {

// The match rules below spell these names out again: kOwnerRule repeats kService, and
// kPropertiesRule repeats kPath and kInterface. Change them together, or calls still work while
// the signals stop arriving.
constexpr char kService[] = "org.ambermoor.Dayledger";
constexpr char kPath[] = "/org/ambermoor/Dayledger";
constexpr char kInterface[] = "org.ambermoor.Dayledger1";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

// Every call but Switch: the program answers at once or is in trouble.
constexpr uint64_t kCallTimeoutUs = 5'000'000;
// Switch may wait for the user to answer the program's question.
constexpr uint64_t kSwitchTimeoutUs = 600'000'000;

// Only our name's changes: every program joining or leaving the bus would wake us otherwise.
constexpr char kOwnerRule[] = "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                              "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                              "arg0='org.ambermoor.Dayledger'";
// Whoever sends them: the handler keeps only those of the name's present owner.
constexpr char kPropertiesRule[] = "type='signal',path='/org/ambermoor/Dayledger',"
                                   "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                                   "arg0='org.ambermoor.Dayledger1'";

// Copies the texts before freeing, because the error owns them. A failure without a D-Bus error
// name leaves both texts empty, and only the negative code tells what happened.
void TakeError(sd_bus_error& error, int result, BusFailure& failure) {
    failure.name = error.name != nullptr ? error.name : "";
    failure.message = error.message != nullptr ? error.message : "";
    failure.error = result;
    sd_bus_error_free(&error);
}

// One variant of the interface's types; others are passed over.
int ReadVariant(sd_bus_message* message, PropertyValue& value, bool& known) {
    // The type is peeked without consuming anything, so the variant can still be read or skipped
    // as a whole. The end of the data or another type counts as a malformed message.
    char type = 0;
    const char* contents = nullptr;
    int r = sd_bus_message_peek_type(message, &type, &contents);
    if (r <= 0 || type != SD_BUS_TYPE_VARIANT) {
        return r < 0 ? r : -EBADMSG;
    }
    known = true;
    if (std::strcmp(contents, "s") == 0) {
        const char* text = nullptr;
        r = sd_bus_message_read(message, "v", "s", &text);
        value = std::string(text != nullptr ? text : "");
    } else if (std::strcmp(contents, "x") == 0) {
        int64_t number = 0;
        r = sd_bus_message_read(message, "v", "x", &number);
        value = number;
    } else if (std::strcmp(contents, "b") == 0) {
        // sd-bus stores a D-Bus boolean through an int pointer, so a C++ bool would be overrun
        // here.
        int flag = 0;
        r = sd_bus_message_read(message, "v", "b", &flag);
        value = flag != 0;
    } else {
        known = false;
        // The value must still be consumed, or leaving the dictionary entry in ReadProperties
        // would fail and the remaining entries would be lost.
        r = sd_bus_message_skip(message, "v");
    }
    return r;
}

// a{sv}
int ReadProperties(sd_bus_message* message, PropertyMap& properties) {
    int r = sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{sv}");
    if (r < 0) {
        return r;
    }
    // Entering gives 0 at the array's end and a negative code on an error, which the return below
    // tells apart. For example, an entry with an "s" value and one with a "u" value yield a map of
    // one: the second is skipped, not an error.
    while ((r = sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sv")) > 0) {
        const char* name = nullptr;
        PropertyValue value;
        bool known = false;
        if ((r = sd_bus_message_read(message, "s", &name)) < 0 ||
            (r = ReadVariant(message, value, known)) < 0 ||
            (r = sd_bus_message_exit_container(message)) < 0) {
            return r;
        }
        if (known) {
            properties[name] = value;
        }
    }
    return r < 0 ? r : sd_bus_message_exit_container(message);
}

// Runs inside Process, with `seen` pointing at the object's m_seen. A name that was given up
// arrives with an empty new owner. Returning 0 lets sd-bus offer the message to other handlers
// too.
int OnOwnerChanged(sd_bus_message* message, void* seen, sd_bus_error*) {
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) > 0 &&
        std::strcmp(name, kService) == 0) {
        BusChange change;
        change.kind = BusChange::Kind::Owner;
        change.owner = newOwner;
        static_cast<std::vector<BusChange>*>(seen)->push_back(std::move(change));
    }
    return 0;
}

// The arguments have to be read in their order in the message: interface, changed values, then
// invalidated names. A signal for another interface or with unreadable values is dropped whole.
int OnPropertiesChanged(sd_bus_message* message, void* seen, sd_bus_error*) {
    const char* interface = nullptr;
    BusChange change;
    change.kind = BusChange::Kind::Properties;
    if (sd_bus_message_read(message, "s", &interface) <= 0 || std::strcmp(interface, kInterface) != 0 ||
        ReadProperties(message, change.changed) < 0) {
        return 0;
    }
    const char* sender = sd_bus_message_get_sender(message);
    change.sender = sender != nullptr ? sender : "";
    // Names without values: the whole set is read again.
    if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "s") > 0) {
        const char* name = nullptr;
        // One name is enough to set the flag, so the rest of the list is left unread.
        change.invalidated = sd_bus_message_read(message, "s", &name) > 0;
    }
    static_cast<std::vector<BusChange>*>(seen)->push_back(std::move(change));
    return 0;
}

} // namespace

// The slots go before the connection they are registered on, and m_seen, which their handlers
// write to, outlives both. All three calls accept null, so an object that never connected or
// watched is fine. Messages still queued are sent before closing.
DayledgerBus::~DayledgerBus() {
    sd_bus_slot_unref(m_ownerSlot);
    sd_bus_slot_unref(m_propertiesSlot);
    sd_bus_flush_close_unref(m_bus);
}

int DayledgerBus::Connect() {
    const int r = sd_bus_open_user(&m_bus);
    if (r < 0) {
        m_bus = nullptr;
        return r;
    }
    // Applies to each call made with a timeout of 0, and to GetOwner: 5,000,000 microseconds, or 5
    // seconds.
    sd_bus_set_method_call_timeout(m_bus, kCallTimeoutUs);
    return 0;
}

sd_bus_message* DayledgerBus::NewCall(const char* interface, const char* member) {
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(m_bus, &call, kService, kPath, interface, member) < 0) {
        return nullptr;
    }
    // Never start the program, nor anything else that claims its name.
    sd_bus_message_set_auto_start(call, 0);
    return call;
}

// Takes over `call` whether or not it succeeds, so callers must not release it afterwards. On
// success the caller owns `reply`.
bool DayledgerBus::Send(sd_bus_message* call, uint64_t timeoutUs, sd_bus_message** reply,
                        BusFailure& failure) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int r = sd_bus_call(m_bus, call, timeoutUs, &error, reply);
    sd_bus_message_unref(call);
    if (r < 0) {
        TakeError(error, r, failure);
        return false;
    }
    sd_bus_error_free(&error);
    return true;
}

bool DayledgerBus::GetProperties(PropertyMap& properties, BusFailure& failure) {
    sd_bus_message* call = NewCall(kProperties, "GetAll");
    if (call == nullptr || sd_bus_message_append(call, "s", kInterface) < 0) {
        sd_bus_message_unref(call);
        failure = BusFailure{"", "", -ENOMEM};
        return false;
    }
    sd_bus_message* reply = nullptr;
    if (!Send(call, 0, &reply, failure)) {
        return false;
    }
    // Read into a map of its own first: a reply that breaks off halfway leaves the caller's
    // properties as they were, and a good one replaces them entirely.
    PropertyMap read;
    const int r = ReadProperties(reply, read);
    sd_bus_message_unref(reply);
    if (r < 0) {
        failure = BusFailure{"", "", r};
        return false;
    }
    properties = std::move(read);
    return true;
}

bool DayledgerBus::Switch(const std::string& title, BusFailure& failure) {
    sd_bus_message* call = NewCall(kInterface, "Switch");
    if (call == nullptr || sd_bus_message_append(call, "s", title.c_str()) < 0) {
        sd_bus_message_unref(call);
        failure = BusFailure{"", "", -ENOMEM};
        return false;
    }
    sd_bus_message* reply = nullptr;
    // Overrides the connection's 5 seconds with 600, ten minutes.
    const bool answered = Send(call, kSwitchTimeoutUs, &reply, failure);
    sd_bus_message_unref(reply);
    return answered;
}

bool DayledgerBus::ListTasks(std::vector<ListedTask>& tasks, BusFailure& failure) {
    sd_bus_message* call = NewCall(kInterface, "ListTasks");
    if (call == nullptr) {
        failure = BusFailure{"", "", -ENOMEM};
        return false;
    }
    sd_bus_message* reply = nullptr;
    if (!Send(call, 0, &reply, failure)) {
        return false;
    }
    int r = sd_bus_message_enter_container(reply, SD_BUS_TYPE_ARRAY, "(ssbb)");
    // Reading a row gives 0 once the array is used up, which ends the loop as a success. Rows are
    // added after whatever `tasks` already holds, and their texts are copied while the reply still
    // exists.
    while (r > 0) {
        const char* title = nullptr;
        const char* kind = nullptr;
        int predefined = 0;
        int current = 0;
        r = sd_bus_message_read(reply, "(ssbb)", &title, &kind, &predefined, &current);
        if (r > 0) {
            tasks.push_back(ListedTask{title, kind, predefined != 0, current != 0});
        }
    }
    sd_bus_message_unref(reply);
    if (r < 0) {
        failure = BusFailure{"", "", r};
        return false;
    }
    return true;
}

bool DayledgerBus::Call(const char* member, BusFailure& failure) {
    sd_bus_message* call = NewCall(kInterface, member);
    if (call == nullptr) {
        failure = BusFailure{"", "", -ENOMEM};
        return false;
    }
    sd_bus_message* reply = nullptr;
    const bool answered = Send(call, 0, &reply, failure);
    sd_bus_message_unref(reply);
    return answered;
}

// Both handlers get the address of m_seen, so this object has to stay in place while they are
// registered. If the second registration fails, the first lasts until the destructor.
bool DayledgerBus::Watch(BusFailure& failure) {
    // Listening starts before the owner is asked, so that no change can slip in between.
    int r = sd_bus_add_match(m_bus, &m_ownerSlot, kOwnerRule, &OnOwnerChanged, &m_seen);
    if (r >= 0) {
        r = sd_bus_add_match(m_bus, &m_propertiesSlot, kPropertiesRule, &OnPropertiesChanged, &m_seen);
    }
    if (r < 0) {
        failure = BusFailure{"", "", r};
        return false;
    }
    return true;
}

bool DayledgerBus::GetOwner(std::string& owner, BusFailure& failure) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "GetNameOwner", &error, &reply, "s", kService);
    if (r < 0) {
        TakeError(error, r, failure);
        // Nobody owning the name is an answer, not a failure: the result is true with an empty
        // owner, although `failure` has been filled in. Callers should go by the return value.
        if (MeansNotRunning(failure)) {
            owner.clear();
            return true;
        }
        return false;
    }
    sd_bus_error_free(&error);
    const char* unique = nullptr;
    r = sd_bus_message_read(reply, "s", &unique);
    // The name points into the reply, so it is copied before the reply is released.
    owner = r > 0 ? unique : "";
    sd_bus_message_unref(reply);
    if (r <= 0) {
        failure = BusFailure{"", "", r < 0 ? r : -EBADMSG};
        return false;
    }
    return true;
}

bool DayledgerBus::Process(std::vector<BusChange>& changes) {
    int r = 0;
    // Each sd_bus_process call handles at most one message, hence the loop. Signals that came in
    // while a call waited for its reply are already queued in the connection, where polling the
    // descriptor alone would not show them.
    while ((r = sd_bus_process(m_bus, nullptr)) > 0) {
    }
    // Changes are handed over in order of arrival, including those seen before the connection
    // failed.
    for (BusChange& change : m_seen) {
        changes.push_back(std::move(change));
    }
    m_seen.clear();
    return r >= 0;
}

int DayledgerBus::Fd() const {
    return sd_bus_get_fd(m_bus);
}

// Falls back to waiting for input when sd-bus asks for nothing or reports an error.
short DayledgerBus::PollEvents() const {
    const int events = sd_bus_get_events(m_bus);
    return static_cast<short>(events > 0 ? events : POLLIN);
}

// An absolute time, not a span: the caller subtracts the present time before polling, and one
// already past means Process is due now.
uint64_t DayledgerBus::Deadline() const {
    uint64_t deadline = UINT64_MAX;
    if (sd_bus_get_timeout(m_bus, &deadline) < 0) {
        return UINT64_MAX;
    }
    return deadline;
}
