/*
 * Answers D-Bus calls on one object path by hand, passing them to a RemoteControl or to the window
 * actions given at construction, and announces status changes. Incoming messages enter at
 * handleMessage, which splits them between the standard properties interface and the program's own
 * methods. Calls that may open a dialog are queued to the event loop instead of run during
 * delivery. Outgoing news starts in the listener that Register sets on the remote: Publish
 * compares each status with the last one kept and signals just the differences. Nothing is
 * published before Register or after Unregister.
 */
#include "app/BusService.h"

#include "app/BusInterface.h"
#include "model/ProgramVersion.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QMetaObject>

namespace {

// One task of ListTasks: (title, kind, predefined, current).
struct BusTask {
    QString title;
    QString kind;
    bool predefined = false;
    bool current = false;
};

// Field order is the wire format, a structure of two strings and two booleans (ssbb). The reading
// operator below must take the fields in the same order, and the ListTasks entry of the interface
// description has to agree with both.
QDBusArgument& operator<<(QDBusArgument& argument, const BusTask& task) {
    argument.beginStructure();
    argument << task.title << task.kind << task.predefined << task.current;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BusTask& task) {
    argument.beginStructure();
    argument >> task.title >> task.kind >> task.predefined >> task.current;
    argument.endStructure();
    return argument;
}

} // namespace

// Has to stand at global scope, because the macro specialises a Qt template; that is why the
// unnamed namespace is closed and reopened around it.
Q_DECLARE_METATYPE(BusTask)

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Maps a refusal to the error name the caller receives. Refusals particular to this program get a
// name under its own interface; an invalid argument falls out of the switch to the standard D-Bus
// name, as does None, which AnswerCall does not pass because it asks for a name only when refused.
QString ErrorName(RemoteRefusal refusal) {
    switch (refusal) {
    case RemoteRefusal::UnknownTask:
        return QString::fromLatin1(kBusInterface) + QStringLiteral(".Error.UnknownTask");
    case RemoteRefusal::Busy:
        return QString::fromLatin1(kBusInterface) + QStringLiteral(".Error.Busy");
    case RemoteRefusal::Declined:
        return QString::fromLatin1(kBusInterface) + QStringLiteral(".Error.Declined");
    case RemoteRefusal::NotReady:
        return QString::fromLatin1(kBusInterface) + QStringLiteral(".Error.NotReady");
    case RemoteRefusal::InvalidArgument:
    case RemoteRefusal::None:
        break;
    }
    return QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Every property, by name, of `status`.
QVariantMap PropertiesOf(const ProgramStatus& status) {
    // The casts fix the numbers as signed 64-bit integers on the bus (type x), whatever integer
    // types ProgramStatus uses. The keys are the property names callers see, and Publish compares
    // maps built here, so both uses stay in step.
    return {
        {QStringLiteral("Task"), Text(status.task)},
        {QStringLiteral("Kind"), Text(status.kind)},
        {QStringLiteral("Started"), static_cast<qlonglong>(status.started)},
        {QStringLiteral("Away"), status.away},
        {QStringLiteral("TodayWork"), static_cast<qlonglong>(status.today.work)},
        {QStringLiteral("TodayNonWork"), static_cast<qlonglong>(status.today.nonWork)},
        {QStringLiteral("TodayOverhead"), static_cast<qlonglong>(status.today.overhead)},
        {QStringLiteral("Version"), Text(GetFileVersionText())},
    };
}

// The interface element of the installed description; Qt wraps it in the node.
QString InterfaceElement() {
    // Cuts from the opening tag through the end of the closing tag, hence the added length of the
    // end text. If either tag is not found the result is empty, so the object then introspects
    // without this interface.
    const QString xml = QString::fromUtf8(kBusInterfaceXml);
    const qsizetype begin = xml.indexOf(QStringLiteral("<interface "));
    const QString end = QStringLiteral("</interface>");
    const qsizetype last = xml.indexOf(end, begin);
    return begin < 0 || last < 0 ? QString() : xml.mid(begin, last + end.size() - begin) + QLatin1Char('\n');
}

// Compares the exact signature too, so a true result also guarantees the number and types of the
// arguments, and callers may index them directly.
bool IsCall(const QDBusMessage& message, const char* member, const char* signature) {
    return message.member() == QLatin1String(member) && message.signature() == QLatin1String(signature);
}

// Our methods and what each takes, as the description has them.
struct Method {
    const char* name;
    const char* signature;
};
// AnswerCall checks name and signature against this table before it reads an argument. A new
// method needs a row here and a branch there: with the row alone, a call would pass the check and
// get no reply.
constexpr Method kMethods[] = {
    {"Switch", "s"}, {"ListTasks", ""}, {"ShowMainWindow", ""}, {"OpenReport", ""}, {"Entries", "ss"},
};

} // namespace

// QDBusConnection has no default constructor, so the member starts as a named connection that is
// not open until Register replaces it. The task types must be registered with Qt before ListTasks
// can put them in a reply.
BusService::BusService(RemoteControl& remote, Actions actions, QObject* parent)
    : QDBusVirtualObject(parent), m_remote(remote), m_actions(std::move(actions)),
      m_connection(QStringLiteral("none")) {
    qDBusRegisterMetaType<BusTask>();
    qDBusRegisterMetaType<QList<BusTask>>();
}

BusService::~BusService() {
    Unregister();
}

// Returns an empty text on success, otherwise the problem in words. The object is registered
// before the name is requested, so a program that sees the name appear finds the object already
// there.
std::string BusService::Register(const QDBusConnection& connection) {
    if (!connection.isConnected()) {
        return "no session bus (" + connection.lastError().message().toStdString() + ")";
    }
    m_connection = connection;
    if (!m_connection.registerVirtualObject(QString::fromLatin1(kBusPath), this)) {
        return "the object path " + std::string(kBusPath) + " is taken";
    }
    // Set before the name is requested: if the name is refused or queued, the object and the
    // listener are still in place, and Unregister must take them down.
    m_registered = true;
    m_published = m_remote.Status();
    m_remote.SetListener([this](const ProgramStatus& status) { Publish(status); });
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        m_connection.interface()->registerService(QString::fromLatin1(kBusName),
                                                  QDBusConnectionInterface::QueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        return "the name " + std::string(kBusName) + " was refused (" +
               reply.error().message().toStdString() + ")";
    }
    if (reply.value() == QDBusConnectionInterface::ServiceQueued) {
        return "the name " + std::string(kBusName) +
               " is held by another copy; it comes here when that one ends";
    }
    return {};
}

void BusService::Unregister() {
    if (!m_registered) {
        return;
    }
    // Cleared first, so a Publish arriving during the teardown returns at once and a second
    // Unregister, such as the destructor's, does nothing.
    m_registered = false;
    // The listener captures this object, so it must be gone before the object is; the remote has
    // to be alive here as well.
    m_remote.SetListener(nullptr);
    m_connection.unregisterService(QString::fromLatin1(kBusName));
    m_connection.unregisterObject(QString::fromLatin1(kBusPath));
}

QString BusService::introspect(const QString& /*path*/) const {
    static const QString element = InterfaceElement();
    return element;
}

bool BusService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage) {
        return false;
    }
    if (message.interface() == kPropertiesInterface) {
        AnswerProperties(message, connection);
        return true;
    }
    // D-Bus lets a method call leave out the interface. Such a call is accepted and judged by its
    // member name alone; one naming a foreign interface is left to Qt.
    if (!message.interface().isEmpty() && message.interface() != QLatin1String(kBusInterface)) {
        return false;
    }
    AnswerCall(message, connection);
    return true;
}

void BusService::AnswerProperties(const QDBusMessage& message, const QDBusConnection& connection) const {
    const QList<QVariant> arguments = message.arguments();
    const QString asked = arguments.isEmpty() ? QString() : arguments.first().toString();
    // The interface name is checked only when the signature fits. A Get with one string therefore
    // skips this and ends as an unknown method below, before arguments.at(1) could be reached.
    if ((IsCall(message, "Get", "ss") || IsCall(message, "GetAll", "s") || IsCall(message, "Set", "ssv")) &&
        asked != QLatin1String(kBusInterface)) {
        connection.send(
            message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                                     QStringLiteral("No interface %1 here").arg(asked)));
        return;
    }
    const QVariantMap properties = PropertiesOf(m_remote.Status());
    if (IsCall(message, "GetAll", "s")) {
        connection.send(message.createReply(QVariant::fromValue(properties)));
    } else if (IsCall(message, "Get", "ss")) {
        const QString name = arguments.at(1).toString();
        const auto found = properties.constFind(name);
        if (found == properties.constEnd()) {
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                                         QStringLiteral("No property %1").arg(name)));
        } else {
            // Get returns a variant by the standard, so the value is wrapped; sent bare, a boolean
            // would go out as type b instead of v.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(found.value()))));
        }
    } else if (IsCall(message, "Set", "ssv")) {
        connection.send(
            message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                                     QStringLiteral("The properties are read-only")));
    } else {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod,
                                                 QStringLiteral("No method %1 here").arg(message.member())));
    }
}

void BusService::AnswerCall(const QDBusMessage& message, const QDBusConnection& connection) {
    const Method* method = nullptr;
    for (const Method& known : kMethods) {
        if (message.member() == QLatin1String(known.name)) {
            method = &known;
        }
    }
    if (method == nullptr) {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod,
                                                 QStringLiteral("No method %1 here").arg(message.member())));
        return;
    }
    // A call of Switch with an integer, for example, is answered "Switch takes (s), not (i)".
    if (message.signature() != QLatin1String(method->signature)) {
        connection.send(message.createErrorReply(
            QDBusError::InvalidSignature,
            QStringLiteral("%1 takes (%2), not (%3)")
                .arg(message.member(), QLatin1String(method->signature), message.signature())));
        return;
    }
    const QList<QVariant> arguments = message.arguments();
    // Message and connection are captured by copy because the answer to Switch is sent after
    // handleMessage has returned. A refusal becomes an error reply and drops the value; an
    // accepted call without a value gets an empty reply.
    const auto answer = [message, connection](const RemoteAnswer& outcome, const QVariant& value = {}) {
        QDBusMessage reply = outcome.Refused()
                                 ? message.createErrorReply(ErrorName(outcome.refusal), Text(outcome.text))
                                 : message.createReply();
        if (!outcome.Refused() && value.isValid()) {
            reply << value;
        }
        connection.send(reply);
    };
    const std::string name = method->name;
    if (name == "Switch") {
        // A switch may ask the user: the question's own event loop must not
        // run inside the bus's delivery, so the switch runs after it and the
        // answer goes out when the switch is done.
        const std::string title = arguments.first().toString().toStdString();
        QMetaObject::invokeMethod(
            this, [this, title, answer] { answer(m_remote.Switch(title)); }, Qt::QueuedConnection);
    } else if (name == "ListTasks") {
        QList<BusTask> tasks;
        for (const RemoteTask& task : m_remote.Tasks()) {
            tasks.append(BusTask{Text(task.title), Text(task.kind), task.predefined, task.current});
        }
        answer({}, QVariant::fromValue(tasks));
    } else if (name == "ShowMainWindow") {
        answer({});
        QMetaObject::invokeMethod(
            this, [this] { m_actions.showMainWindow(); }, Qt::QueuedConnection);
    } else if (name == "OpenReport") {
        const RemoteAnswer ready = m_remote.CheckReport();
        answer(ready);
        if (!ready.Refused()) {
            // The dialog is modal: the caller has its answer before the dialog runs.
            QMetaObject::invokeMethod(
                this, [this] { m_actions.openReport(); }, Qt::QueuedConnection);
        }
    } else if (name == "Entries") {
        std::string json;
        const RemoteAnswer outcome = m_remote.Entries(arguments.at(0).toString().toStdString(),
                                                      arguments.at(1).toString().toStdString(), json);
        // An accepted call with an empty text still carries one string, since a QVariant holding
        // an empty QString is valid.
        answer(outcome, Text(json));
    }
}

// Signals the properties whose values differ from the last status kept. If only away turns from
// false to true, the signal carries Away alone; a status equal in every property sends nothing.
void BusService::Publish(const ProgramStatus& status) {
    if (!m_registered) {
        return;
    }
    const QVariantMap before = PropertiesOf(m_published);
    QVariantMap changed;
    for (auto [name, value] : PropertiesOf(status).asKeyValueRange()) {
        if (before.value(name) != value) {
            changed.insert(name, value);
        }
    }
    m_published = status;
    if (changed.isEmpty()) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kBusPath), kPropertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    // The standard order is the interface, the changed values, then the names of properties
    // changed without a value; that last list is empty because every change is sent with its
    // value.
    signal << QString::fromLatin1(kBusInterface) << changed << QStringList();
    m_connection.send(signal);
}
