// A stand-in for the running program on the session bus, for the tests of
// dayledger-ctl: the program's interface with canned values, steered line by
// line on stdin, every call it receives written to a log.
//
//   dayledger-fake-service LOGFILE
//
// It prints "ready" once it owns the name, then "ok" after each command:
//   set NAME VALUE     sets a property (typed by its name) and emits PropertiesChanged
//   fail METHOD ERROR TEXT...  METHOD answers the error ERROR from now on ("fail METHOD -": no more)
//   release / own      gives up the name / takes it again
//   hide / expose      takes the object off the bus / puts it back, without a signal
//   quit
// Switch to a title of its list makes it current (Task, Kind and Started change
// and are signalled); to any other title it answers UnknownTask.
#include "report/PeriodExport.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

constexpr char kService[] = "org.ambermoor.Dayledger";
constexpr char kPath[] = "/org/ambermoor/Dayledger";
constexpr char kInterface[] = "org.ambermoor.Dayledger1";

using Value = std::variant<std::string, int64_t, bool>;

struct FakeTask {
    const char* title;
    const char* kind;
    bool predefined;
};

// Titles a switch may name, among them ones a command line could take for options.
constexpr FakeTask kTasks[] = {
    {"Coding", "work", false},
    {"Fix \"quotes\", commas", "work", false},
    {"Проект «Альфа»", "work", false},
    {"--json", "non-work", false},
    {"-dash", "overhead", false},
    {"Overtime", "overhead", true},
    {"Free time (not working)", "non-work", true},
};

struct Fake {
    sd_bus* bus = nullptr;
    sd_bus_slot* object = nullptr;
    FILE* log = nullptr;
    std::map<std::string, Value> properties{
        {"Task", std::string()},       {"Kind", std::string()},
        {"Started", int64_t{0}},       {"Away", false},
        {"TodayWork", int64_t{0}},     {"TodayNonWork", int64_t{0}},
        {"TodayOverhead", int64_t{0}}, {"Version", std::string("1.0.0")},
    };
    // Method name -> the error name and text it answers.
    std::map<std::string, std::pair<std::string, std::string>> failures;
};

void Log(Fake& fake, const std::string& line) {
    std::fprintf(fake.log, "%s\n", line.c_str());
    std::fflush(fake.log);
}

int GetProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* data,
                sd_bus_error*) {
    const Value& value = static_cast<Fake*>(data)->properties.at(property);
    if (const auto* text = std::get_if<std::string>(&value)) {
        return sd_bus_message_append(reply, "s", text->c_str());
    }
    if (const auto* number = std::get_if<int64_t>(&value)) {
        return sd_bus_message_append(reply, "x", *number);
    }
    return sd_bus_message_append(reply, "b", std::get<bool>(value) ? 1 : 0);
}

// The failure set for the method being called, answered instead of its work.
bool Failing(Fake& fake, const char* method, sd_bus_error* error) {
    const auto found = fake.failures.find(method);
    if (found == fake.failures.end()) {
        return false;
    }
    sd_bus_error_set(error, found->second.first.c_str(), found->second.second.c_str());
    return true;
}

int OnSwitch(sd_bus_message* message, void* data, sd_bus_error* error) {
    Fake& fake = *static_cast<Fake*>(data);
    const char* title = nullptr;
    int r = sd_bus_message_read(message, "s", &title);
    if (r < 0) {
        return r;
    }
    Log(fake, std::string("Switch ") + title);
    if (Failing(fake, "Switch", error)) {
        return -EIO;
    }
    for (const FakeTask& task : kTasks) {
        if (std::strcmp(task.title, title) == 0) {
            if (std::get<std::string>(fake.properties["Task"]) != title) {
                fake.properties["Task"] = std::string(title);
                fake.properties["Kind"] = std::string(task.kind);
                fake.properties["Started"] = static_cast<int64_t>(std::time(nullptr) / 60 * 60);
                sd_bus_emit_properties_changed(fake.bus, kPath, kInterface, "Task", "Kind", "Started",
                                               nullptr);
            }
            return sd_bus_reply_method_return(message, "");
        }
    }
    sd_bus_error_setf(error, "org.ambermoor.Dayledger1.Error.UnknownTask", "The fake has no task '%s'",
                      title);
    return -ENOENT;
}

int OnListTasks(sd_bus_message* message, void* data, sd_bus_error* error) {
    Fake& fake = *static_cast<Fake*>(data);
    Log(fake, "ListTasks");
    if (Failing(fake, "ListTasks", error)) {
        return -EIO;
    }
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(message, &reply);
    if (r >= 0) {
        r = sd_bus_message_open_container(reply, SD_BUS_TYPE_ARRAY, "(ssbb)");
    }
    const std::string& current = std::get<std::string>(fake.properties["Task"]);
    for (const FakeTask& task : kTasks) {
        if (r >= 0) {
            r = sd_bus_message_append(reply, "(ssbb)", task.title, task.kind, task.predefined ? 1 : 0,
                                      current == task.title ? 1 : 0);
        }
    }
    if (r >= 0) {
        r = sd_bus_message_close_container(reply);
    }
    if (r >= 0) {
        r = sd_bus_send(nullptr, reply, nullptr);
    }
    sd_bus_message_unref(reply);
    return r;
}

int OnPlainCall(sd_bus_message* message, void* data, sd_bus_error* error) {
    Fake& fake = *static_cast<Fake*>(data);
    const char* member = sd_bus_message_get_member(message);
    Log(fake, member);
    if (Failing(fake, member, error)) {
        return -EIO;
    }
    return sd_bus_reply_method_return(message, "");
}

// No days of its own: the shape of the answer, and the same checks of the arguments as the program.
int OnEntries(sd_bus_message* message, void* data, sd_bus_error* error) {
    Fake& fake = *static_cast<Fake*>(data);
    const char* first = nullptr;
    const char* last = nullptr;
    int r = sd_bus_message_read(message, "ss", &first, &last);
    if (r < 0) {
        return r;
    }
    Log(fake, std::string("Entries ") + first + " " + last);
    const std::optional<TimeValue> from = ParseDateArgument(first);
    const std::optional<TimeValue> to = ParseDateArgument(last);
    if (!from || !to || CheckPeriod(*from, *to) != PeriodCheck::Ok) {
        sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "not a period");
        return -EINVAL;
    }
    class NoDays : public IDayLogSource {
    public:
        WorkLog LoadDayLog(TimeValue) const override { return WorkLog(); }
    };
    return sd_bus_reply_method_return(message, "s", GetPeriodJson(*from, *to, NoDays()).c_str());
}

// Every call that reaches it, the properties' too: a test sees that nothing was sent.
int OnAnyMessage(sd_bus_message* message, void* data, sd_bus_error*) {
    uint8_t type = 0;
    if (sd_bus_message_get_type(message, &type) < 0) {
        return 0;
    }
    const char* path = sd_bus_message_get_path(message);
    const char* interface = sd_bus_message_get_interface(message);
    if (type == SD_BUS_MESSAGE_METHOD_CALL && path != nullptr && std::strcmp(path, kPath) == 0 &&
        interface != nullptr && std::strcmp(interface, "org.freedesktop.DBus.Properties") == 0) {
        Log(*static_cast<Fake*>(data), std::string("Properties.") + sd_bus_message_get_member(message));
    }
    return 0;
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Task", "s", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Kind", "s", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Started", "x", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Away", "b", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("TodayWork", "x", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("TodayNonWork", "x", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("TodayOverhead", "x", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Version", "s", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Switch", "s", "", OnSwitch, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ListTasks", "", "a(ssbb)", OnListTasks, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ShowMainWindow", "", "", OnPlainCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("OpenReport", "", "", OnPlainCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Entries", "ss", "s", OnEntries, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// The name, once the last owner has really let go of it (a test just before
// may have ended its fake a moment ago).
bool Own(Fake& fake) {
    for (int attempt = 0; attempt < 500; ++attempt) {
        const int r = sd_bus_request_name(fake.bus, kService, 0);
        if (r >= 0) {
            return true;
        }
        if (r != -EEXIST) {
            return false;
        }
        ::usleep(10'000);
    }
    return false;
}

bool Command(Fake& fake, const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "quit") {
        return false;
    }
    if (verb == "set") {
        std::string name;
        words >> name;
        std::string rest;
        std::getline(words, rest);
        if (!rest.empty() && rest[0] == ' ') {
            rest.erase(0, 1);
        }
        Value& value = fake.properties.at(name);
        if (std::holds_alternative<std::string>(value)) {
            value = rest;
        } else if (std::holds_alternative<int64_t>(value)) {
            value = static_cast<int64_t>(std::stoll(rest));
        } else {
            value = rest == "true";
        }
        sd_bus_emit_properties_changed(fake.bus, kPath, kInterface, name.c_str(), nullptr);
    } else if (verb == "fail") {
        std::string method;
        std::string error;
        words >> method >> error;
        std::string text;
        std::getline(words, text);
        if (error == "-") {
            fake.failures.erase(method);
        } else {
            fake.failures[method] = {error, text.empty() ? text : text.substr(1)};
        }
    } else if (verb == "release") {
        sd_bus_release_name(fake.bus, kService);
    } else if (verb == "own") {
        Own(fake);
    } else if (verb == "hide") {
        fake.object = sd_bus_slot_unref(fake.object);
    } else if (verb == "expose" && fake.object == nullptr) {
        sd_bus_add_object_vtable(fake.bus, &fake.object, kPath, kInterface, kVtable, &fake);
    }
    sd_bus_flush(fake.bus);
    std::cout << "ok" << std::endl;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: dayledger-fake-service LOGFILE\n";
        return 2;
    }
    Fake fake;
    fake.log = std::fopen(argv[1], "a");
    sd_bus_slot* filter = nullptr;
    if (fake.log == nullptr || sd_bus_open_user(&fake.bus) < 0 ||
        sd_bus_add_object_vtable(fake.bus, &fake.object, kPath, kInterface, kVtable, &fake) < 0 ||
        sd_bus_add_filter(fake.bus, &filter, OnAnyMessage, &fake) < 0 || !Own(fake)) {
        std::cerr << "dayledger-fake-service: cannot serve on the session bus\n";
        return 1;
    }
    std::cout << "ready" << std::endl;
    std::string pending;
    for (;;) {
        int r = 0;
        while ((r = sd_bus_process(fake.bus, nullptr)) > 0) {
        }
        if (r < 0) {
            return 1;
        }
        pollfd fds[] = {{sd_bus_get_fd(fake.bus), static_cast<short>(sd_bus_get_events(fake.bus)), 0},
                        {STDIN_FILENO, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            return 1;
        }
        if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[4096];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                return 0; // the test is gone
            }
            pending.append(buffer, static_cast<size_t>(got));
            for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (!Command(fake, line)) {
                    sd_bus_slot_unref(fake.object);
                    sd_bus_slot_unref(filter);
                    sd_bus_flush_close_unref(fake.bus);
                    return 0;
                }
            }
        }
    }
}
