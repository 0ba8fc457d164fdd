// The program's session bus object as another program sees it, over a private
// bus (the test runs under dbus-run-session): what the installed description
// promises is there, values carry their declared types, changes are told with
// only what changed, refusals carry their names.

#include "app/BusService.h"
#include "app/BusInterface.h"
#include "presenter/MainPresenter.h"
#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreConnection.h"
#include "support/FakeDialogs.h"
#include "support/FakeMainView.h"
#include "support/FakeMessageBoxes.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

// What the bus told of property changes.
class PropertySignals : public QObject {
    Q_OBJECT
public:
    // One PropertiesChanged signal, with its three arguments in the order the bus sends them.
    struct Told {
        QString interface;
        QVariantMap changed;
        QStringList invalidated;
    };
    // Grows through a whole test and is not cleared, so its size counts every signal since SetUp
    // connected the slot.
    QList<Told> told;

public slots:
    // The parameter types have to agree with the SLOT text in SetUp and with the signal's D-Bus
    // signature sa{sv}as; otherwise the connection fails or nothing arrives.
    void OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated) {
        told.append(Told{interface, changed, invalidated});
    }
};

namespace {

// The description's members of one kind: name -> type ("" for methods).
std::map<QString, QString> Described(const char* element) {
    // Keyed by name, so the members come out sorted and a repeated name counts once.
    std::map<QString, QString> found;
    // Reads the XML by pattern, not with a parser: `name` must be the first attribute and `type`
    // must follow it directly. `<property name="Task" type="s"` gives Task -> s; where no type
    // follows, the second capture is empty.
    const QRegularExpression pattern(
        QStringLiteral("<%1 name=\"([A-Za-z]+)\"(?: type=\"([^\"]+)\")?").arg(QLatin1String(element)));
    for (const QRegularExpressionMatch& match : pattern.globalMatch(QString::fromUtf8(kBusInterfaceXml))) {
        found[match.captured(1)] = match.captured(2);
    }
    return found;
}

// Runs the service and its caller in one process but on two bus connections, so each call and
// signal really passes through the bus. SetUp fills a fresh store, starts the presenter on it,
// registers the service and then connects the client; TearDown undoes this from the service down.
class BusServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here also skips the test body, so without a bus there is one clear
        // message instead of a row of failed calls.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "run under dbus-run-session";
        // Closed before the path changes, so that a connection left from an earlier test cannot
        // receive the writes below.
        CloseStore();
        setenv("DAYLEDGER_STORE", m_dir.File("store.sqlite3").c_str(), 1);
        // 11 March 2010, the day before the one the fake clock shows.
        WriteStoreNumber("ReportTime", "Year", 2010, false);
        WriteStoreNumber("ReportTime", "Month", 3, false);
        WriteStoreNumber("ReportTime", "Day", 11, false);
        // The only task this setup saves. Dinner, which a test switches to, is not written here
        // and has to be there once the state has started.
        SaveTaskRecord(Task(0, "", "Coding", "", kTaskWork, m_clock.Get()), 0);
        WriteStoreText("CurTask", "Name", "Coding", false);
        // A run earlier this morning left Coding running since 8:00.
        WriteStoreNumber("CurTime", "Year", 2010, false);
        // Together these six values make 12 March 2010, 8:55:00, five minutes before the fake
        // clock's 9:00.
        WriteStoreNumber("CurTime", "Month", 3, false);
        WriteStoreNumber("CurTime", "Day", 12, false);
        WriteStoreNumber("CurTime", "Hour", 8, false);
        WriteStoreNumber("CurTime", "Min", 55, false);
        WriteStoreNumber("CurTime", "Sec", 0, false);
        // The clock stands at 9:00, so 3600 seconds back is 8:00, when Coding began. The entry
        // after it, 300 seconds back, ends the work at 8:55, the same moment as CurTime above.
        SaveWorkLogEntry(Task(0, "", "Coding", "", kTaskWork, m_clock.Get() - 3600), 0);
        SaveWorkLogEntry(Task(1, "", "Ending of work", "", kTaskNonWork, m_clock.Get() - 300), 1);
        // Comes after all the writes, as the state is started from what the store holds by then.
        StartState(m_state, m_view, m_boxes, m_dialogs, m_clock.Get());

        // The two callbacks stand in for showing the window and opening the report; they only
        // count, and WindowMethodsRunAfterTheAnswer reads the counters.
        m_service = std::make_unique<BusService>(
            m_state->Remote(), BusService::Actions{[this] { ++m_shown; }, [this] { ++m_reports; }});
        // Register returns the error text, so an empty string means success and a failure shows
        // its reason in the test output.
        ASSERT_EQ(m_service->Register(QDBusConnection::sessionBus()), "");
        // A connection of its own under the name "client"; sessionBus() would give back the shared
        // one that the service is registered on.
        m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
        ASSERT_TRUE(m_client.isConnected());
        // QtDBus binds a bus signal by its slot's signature only.
        ASSERT_TRUE(m_client.connect(QString::fromLatin1(kBusName), QString::fromLatin1(kBusPath),
                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                     QStringLiteral("PropertiesChanged"), &m_signals,
                                     SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList))));
    }
    void TearDown() override {
        // Goes before m_state, since it was built on that presenter's Remote().
        m_service.reset();
        // Qt keeps connections by name: without this the next test's connectToBus would get this
        // same connection again instead of a fresh one.
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        // The presenter is destroyed while the store is still open and the path still set, so
        // anything it does on its way out stays in this test's store.
        m_state.reset();
        CloseStore();
        unsetenv("DAYLEDGER_STORE");
    }

    // A call from the other connection; the event loop runs while it waits,
    // so the service in this process answers it.
    QDBusMessage Call(const QString& interface, const QString& member,
                      const QList<QVariant>& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kBusName),
                                                           QString::fromLatin1(kBusPath), interface, member);
        call.setArguments(arguments);
        // BlockWithGui matters: a plain blocking call would stop the event loop that the service
        // needs to answer. After five seconds without an answer the result is an error message, so
        // a test fails instead of hanging.
        return m_client.call(call, QDBus::BlockWithGui, 5000);
    }
    QDBusMessage CallOurs(const QString& member, const QList<QVariant>& arguments = {}) {
        return Call(QString::fromLatin1(kBusInterface), member, arguments);
    }
    // Reads all properties through the standard GetAll. The map arrives as a QDBusArgument still
    // to be unpacked, hence qdbus_cast. An error reply without arguments gives an empty map, so
    // the caller's checks fail and first() is not called on an empty list.
    QVariantMap All() {
        const QDBusMessage reply = Call(QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("GetAll"), {QString::fromLatin1(kBusInterface)});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().isEmpty() ? QVariantMap()
                                           : qdbus_cast<QVariantMap>(reply.arguments().first());
    }
    // Runs the event loop until nothing is left to deliver.
    static void Settle() {
        // Five rounds of 20 ms, about 100 ms in all, as a signal travels through the bus daemon
        // and its handling may queue more work. The time is fixed, so a check that no signal came
        // holds only for that span.
        for (int i = 0; i < 5; ++i) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

    ScopedLanguage m_language{true};
    TempDir m_dir;
    // Starts at 9:00 on 12 March 2010 and moves only by Advance, which makes exact comparisons of
    // times and durations possible.
    ScopedFakeClock m_clock{LocalTime(2010, 3, 12, 9, 0)};
    FakeMainView m_view;
    FakeMessageBoxes m_boxes;
    FakeDialogs m_dialogs;
    // These two are pointers so that SetUp can create them once the store is filled and TearDown
    // can destroy them in a set order.
    std::unique_ptr<MainPresenter> m_state;
    std::unique_ptr<BusService> m_service;
    // QDBusConnection has no default constructor; a name without a connection gives an unconnected
    // object, which SetUp replaces.
    QDBusConnection m_client{QStringLiteral("none")};
    PropertySignals m_signals;
    int m_shown = 0;
    int m_reports = 0;
};

// Compares the running object with kBusInterfaceXml in both its introspection and its property
// values.
TEST_F(BusServiceTest, IntrospectionAndPropertiesAreTheInstalledDescription) {
    const QDBusMessage introspected =
        Call(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    ASSERT_EQ(introspected.type(), QDBusMessage::ReplyMessage);
    const QString xml = introspected.arguments().first().toString();
    const std::map<QString, QString> methods = Described("method");
    const std::map<QString, QString> properties = Described("property");
    // Also guards the loop below, which would pass without checking anything if the pattern found
    // no methods. A method added to the description needs this count raised.
    EXPECT_EQ(methods.size(), 5u);
    for (const auto& [name, type] : methods) {
        EXPECT_TRUE(xml.contains(QStringLiteral("<method name=\"%1\"").arg(name))) << name.toStdString();
    }

    const QVariantMap all = All();
    // Equal sizes here and the contains check for each described name together prove that the two
    // sets are the same, with no undeclared property.
    ASSERT_EQ(all.size(), static_cast<qsizetype>(properties.size()));
    for (const auto& [name, type] : properties) {
        ASSERT_TRUE(all.contains(name)) << name.toStdString();
        // Maps the D-Bus type letters to Qt's type names: s is a string and x a 64-bit integer.
        // Everything else is expected to be bool, so a property of another type needs a branch of
        // its own.
        const char* expected = type == QLatin1String("s")   ? "QString"
                               : type == QLatin1String("x") ? "qlonglong"
                                                            : "bool";
        EXPECT_STREQ(all.value(name).typeName(), expected) << name.toStdString();
    }
    EXPECT_EQ(all.value(QStringLiteral("Task")).toString(), QStringLiteral("Coding"));
    EXPECT_EQ(all.value(QStringLiteral("Kind")).toString(), QStringLiteral("work"));
    // 9:00 less 3600 seconds is 8:00, the start of the saved Coding entry, and not the 8:55 of
    // CurTime.
    EXPECT_EQ(all.value(QStringLiteral("Started")).toLongLong(), m_clock.Get() - 3600);

    const QDBusMessage one = Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                  {QString::fromLatin1(kBusInterface), QStringLiteral("Task")});
    ASSERT_EQ(one.type(), QDBusMessage::ReplyMessage);
    // Properties.Get wraps its answer in a variant, so the value has to be taken out of a
    // QDBusVariant first.
    EXPECT_EQ(qdbus_cast<QDBusVariant>(one.arguments().first()).variant().toString(),
              QStringLiteral("Coding"));
}

TEST_F(BusServiceTest, SwitchIsToldWithOnlyWhatChanged) {
    const QDBusMessage reply = CallOurs(QStringLiteral("Switch"), {QStringLiteral("Dinner")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    Settle();
    // All four changes have to arrive in a single signal, not in one for each property.
    ASSERT_EQ(m_signals.told.size(), 1);
    const PropertySignals::Told& told = m_signals.told.first();
    EXPECT_EQ(told.interface, QString::fromLatin1(kBusInterface));
    // The keys of a QVariantMap come sorted, so the expected names are in alphabetical order and
    // not in that of the description.
    EXPECT_EQ(told.changed.keys(), (QStringList{QStringLiteral("Kind"), QStringLiteral("Started"),
                                                QStringLiteral("Task"), QStringLiteral("TodayWork")}));
    EXPECT_EQ(told.changed.value(QStringLiteral("Task")).toString(), QStringLiteral("Dinner"));
    EXPECT_EQ(told.changed.value(QStringLiteral("Kind")).toString(), QStringLiteral("non-work"));
    // Coding ran from 8:00 to the switch at 9:00, which is 3600 seconds; the clock has not moved
    // since SetUp.
    EXPECT_EQ(told.changed.value(QStringLiteral("TodayWork")).toLongLong(), 3600);
    EXPECT_TRUE(told.invalidated.isEmpty());
    EXPECT_EQ(All().value(QStringLiteral("Task")).toString(), QStringLiteral("Dinner"));

    // Time passing and a switch to the running task are no change.
    m_clock.Advance(120);
    // The tick at 9:02 lets the state notice the two minutes that passed, and the switch after it
    // names the task already running. Both must succeed without a signal.
    m_state->OnTick(0);
    ASSERT_EQ(CallOurs(QStringLiteral("Switch"), {QStringLiteral("Dinner")}).type(),
              QDBusMessage::ReplyMessage);
    Settle();
    // Still the one signal from the first switch, as `told` keeps everything since SetUp.
    EXPECT_EQ(m_signals.told.size(), 1);
}

// Each row is one call that has to be refused, with the exact D-Bus error name it must get. The
// rows cover bad arguments to the program's own methods as well as misuse of the standard
// Properties interface.
TEST_F(BusServiceTest, RefusalsAndWrongCallsHaveTheirNames) {
    const struct {
        // Printed with a failed check, since the loop would not otherwise show which row it was.
        const char* name;
        QString interface;
        QString member;
        QList<QVariant> arguments;
        const char* error;
    } cases[] = {
        {"unknown task",
         QString::fromLatin1(kBusInterface),
         QStringLiteral("Switch"),
         {QStringLiteral("Lunch")},
         "org.ambermoor.Dayledger1.Error.UnknownTask"},
        {"empty title",
         QString::fromLatin1(kBusInterface),
         QStringLiteral("Switch"),
         {QString()},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"a number for a title",
         QString::fromLatin1(kBusInterface),
         QStringLiteral("Switch"),
         {42},
         "org.freedesktop.DBus.Error.InvalidSignature"},
        {"bad day",
         QString::fromLatin1(kBusInterface),
         QStringLiteral("Entries"),
         {QStringLiteral("yesterday"), QStringLiteral("2010-13-01")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"no such method",
         QString::fromLatin1(kBusInterface),
         QStringLiteral("Quit"),
         {},
         "org.freedesktop.DBus.Error.UnknownMethod"},
        {"read-only property",
         QStringLiteral("org.freedesktop.DBus.Properties"),
         QStringLiteral("Set"),
         {QString::fromLatin1(kBusInterface), QStringLiteral("Task"),
          QVariant::fromValue(QDBusVariant(QStringLiteral("x")))},
         "org.freedesktop.DBus.Error.PropertyReadOnly"},
        {"no such property",
         QStringLiteral("org.freedesktop.DBus.Properties"),
         QStringLiteral("Get"),
         {QString::fromLatin1(kBusInterface), QStringLiteral("Salary")},
         "org.freedesktop.DBus.Error.UnknownProperty"},
        {"another interface",
         QStringLiteral("org.freedesktop.DBus.Properties"),
         QStringLiteral("GetAll"),
         {QStringLiteral("org.example.Other")},
         "org.freedesktop.DBus.Error.UnknownInterface"},
    };
    // EXPECT and not ASSERT inside the loop, so one wrong row does not hide the results of the
    // rest.
    for (const auto& c : cases) {
        const QDBusMessage reply = Call(c.interface, c.member, c.arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << c.name;
        EXPECT_EQ(reply.errorName().toStdString(), c.error) << c.name;
        // The name is for programs; the text beside it is not compared, but it has to be there.
        EXPECT_FALSE(reply.errorMessage().isEmpty()) << c.name;
    }
    // None of the refused calls, among them the attempt to set Task to "x", may have changed the
    // running task.
    EXPECT_EQ(All().value(QStringLiteral("Task")).toString(), QStringLiteral("Coding"));
}

TEST_F(BusServiceTest, WindowMethodsRunAfterTheAnswer) {
    EXPECT_EQ(CallOurs(QStringLiteral("ShowMainWindow")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(CallOurs(QStringLiteral("OpenReport")).type(), QDBusMessage::ReplyMessage);
    // The replies do not show that the callbacks have run, so the counters are read only after the
    // event loop has had time to run them.
    Settle();
    EXPECT_EQ(m_shown, 1);
    EXPECT_EQ(m_reports, 1);

    const QDBusMessage tasks = CallOurs(QStringLiteral("ListTasks"));
    ASSERT_EQ(tasks.type(), QDBusMessage::ReplyMessage);
    // An array of structures, each holding two strings and two booleans; a client unpacks by this
    // signature, so a changed field would break it.
    EXPECT_EQ(tasks.signature(), QStringLiteral("a(ssbb)"));
    const QDBusMessage entries =
        CallOurs(QStringLiteral("Entries"), {QStringLiteral("today"), QStringLiteral("today")});
    ASSERT_EQ(entries.type(), QDBusMessage::ReplyMessage);
    // Entries answers with JSON in a single string. Asking from today to today must include the
    // Coding entry that SetUp saved at 8:00.
    EXPECT_TRUE(entries.arguments().first().toString().contains(QStringLiteral("\"title\":\"Coding\"")));
}

} // namespace

#include "BusServiceTest.moc"
