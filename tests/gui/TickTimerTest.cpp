#include "gui/TickTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Runs the event loop until `done` or `ms` have passed; true when done.
template <typename Done> bool RunUntil(Done done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return done();
}

QuietSpan LongSpan() {
    QuietSpan span;
    span.ticks = 100000;
    span.from = 0;
    span.until = std::numeric_limits<TimeValue>::max();
    return span;
}

} // namespace

TEST(TickTimer, AnyEventOfTheProgramMakesTheNextTickRun) {
    QObject somewhere;
    int ticks = 0;
    int quiet = 0;
    bool eventDuringTick = false;
    TickTimer timer(
        [&](int quietTicks) {
            ++ticks;
            quiet += quietTicks;
            if (eventDuringTick) {
                QEvent event(QEvent::User);
                QCoreApplication::sendEvent(&somewhere, &event);
            }
            return LongSpan();
        },
        [] { return 0; });
    timer.Start();
    ASSERT_TRUE(RunUntil([&] { return ticks == 1; }, 5000));
    // The span holds while nothing happens: the ticks are counted, not run.
    RunUntil([] { return false; }, 2500);
    EXPECT_EQ(ticks, 1);

    QCoreApplication::postEvent(&somewhere, new QEvent(QEvent::User));
    ASSERT_TRUE(RunUntil([&] { return ticks == 2; }, 3000)) << "an event must end the span";
    EXPECT_GE(quiet, 2) << "the held ticks reach the window with the next one";

    // An event during a tick: that tick grants nothing, so the next one runs too.
    eventDuringTick = true;
    QCoreApplication::postEvent(&somewhere, new QEvent(QEvent::User));
    ASSERT_TRUE(RunUntil([&] { return ticks == 3; }, 3000));
    eventDuringTick = false;
    ASSERT_TRUE(RunUntil([&] { return ticks == 4; }, 3000)) << "a tick with an event in it granted its span";
    RunUntil([] { return false; }, 2500);
    EXPECT_EQ(ticks, 4);

    timer.Stop();
    EXPECT_FALSE(timer.IsActive());
}
