#pragma once
// The client's side of the program's bus interface, over sd-bus: one
// connection to the session bus, the calls (never starting anything: auto-start
// is off on each), and for `follow` the two signals it watches.

#include "tools/CtlReplies.h"
#include "tools/CtlStatus.h"

#include <cstdint>
#include <string>
#include <vector>

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

// What happened on the bus, as `follow` is told.
struct BusChange {
    enum class Kind { Owner, Properties };
    Kind kind = Kind::Owner;
    std::string owner;        // Owner: the name's new owner, "" when it went away
    std::string sender;       // Properties: who sent them
    PropertyMap changed;      // Properties: the new values
    bool invalidated = false; // Properties: some were named without a value
};

class DayledgerBus {
public:
    DayledgerBus() = default;
    ~DayledgerBus();
    DayledgerBus(const DayledgerBus&) = delete;
    DayledgerBus& operator=(const DayledgerBus&) = delete;

    // Opens the session bus; 0, or the negative system error code when there is none.
    int Connect();

    bool GetProperties(PropertyMap& properties, BusFailure& failure);
    // Waits long: the program may ask the user first.
    bool Switch(const std::string& title, BusFailure& failure);
    bool ListTasks(std::vector<ListedTask>& tasks, BusFailure& failure);
    // A call without arguments or answer: ShowMainWindow, OpenReport.
    bool Call(const char* member, BusFailure& failure);

    // For `follow`: the changes of the name's owner and of the program's
    // properties from now on, then who owns the name now ("" for nobody).
    bool Watch(BusFailure& failure);
    bool GetOwner(std::string& owner, BusFailure& failure);
    // Handles everything the connection has read or can read now; the
    // changes seen are appended. False when the connection is gone.
    bool Process(std::vector<BusChange>& changes);
    // What to poll the connection for, and until when (CLOCK_MONOTONIC
    // microseconds; UINT64_MAX: no limit).
    int Fd() const;
    short PollEvents() const;
    uint64_t Deadline() const;

private:
    sd_bus_message* NewCall(const char* interface, const char* member);
    bool Send(sd_bus_message* call, uint64_t timeoutUs, sd_bus_message** reply, BusFailure& failure);

    sd_bus* m_bus = nullptr;
    sd_bus_slot* m_ownerSlot = nullptr;
    sd_bus_slot* m_propertiesSlot = nullptr;
    // Filled by the signal handlers, emptied by Process().
    std::vector<BusChange> m_seen;
};
