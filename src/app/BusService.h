#pragma once
// The running program on the user's session bus: one object whose properties
// follow the current task, today's figures and the absence, and whose methods
// switch the task, list the tasks, show the main window, open the report
// dialog and hand out a period's entries. Only moves values between messages
// and RemoteControl; nothing runs while nothing changes.

#include "presenter/RemoteControl.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <functional>
#include <string>

class BusService : public QDBusVirtualObject {
    Q_OBJECT
public:
    // What the window does for two of the methods.
    struct Actions {
        std::function<void()> showMainWindow;
        std::function<void()> openReport;
    };

    BusService(RemoteControl& remote, Actions actions, QObject* parent = nullptr);
    ~BusService() override;

    // Puts the object on `connection` and asks for the well-known name, in
    // the queue behind a copy that is ending (a restart). Empty when done,
    // else why not: the program runs on without the service.
    std::string Register(const QDBusConnection& connection);
    // Gives the name and the object up (the copy is ending).
    void Unregister();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void AnswerProperties(const QDBusMessage& message, const QDBusConnection& connection) const;
    void AnswerCall(const QDBusMessage& message, const QDBusConnection& connection);
    void Publish(const ProgramStatus& status);

    RemoteControl& m_remote;
    Actions m_actions;
    QDBusConnection m_connection;
    bool m_registered = false;
    ProgramStatus m_published;
};
