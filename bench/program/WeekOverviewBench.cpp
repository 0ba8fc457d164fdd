// The week overview opened on the ten-year store, beside the main window
// opened on the same store in the same run (offscreen): the wall time of each
// first showing until its contents are drawn, and the resident memory before
// the overview opens and after it has been closed again, over 15 openings.
// Usage: week_overview_bench <store file>   (writes the store; run by hand)
#include "TenYearStore.h"
#include "gui/MainWindow.h"
#include "gui/WeekOverviewDialog.h"
#include "store/StoreConnection.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 15;

// What the process holds, with the heap's free pages handed back first: a
// freed window must not count as kept because malloc keeps its pages.
long ResidentKb() {
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: week_overview_bench <store file>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    setenv("DAYLEDGER_STORE", argv[1], 1);
    const TimeValue today = Now();
    WriteBenchHistory(today, 0);
    SaveCurTime(false, true);
    SaveReportTime(true);
    CloseStore();

    QApplication application(argc, argv);
    MainWindow window([] { return 0; });
    window.Initialise(StartOptions{false, true, false, {}});
    window.StopTimer();

    QElapsedTimer clock;
    clock.start();
    window.EnsureControls();
    window.show();
    Settle();
    const double mainMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    window.hide();
    Settle();

    std::vector<double> openMs;
    std::vector<double> growthKb;
    const long beforeAll = ResidentKb();
    const qsizetype widgetsBefore = QApplication::topLevelWidgets().size();
    for (int run = 0; run < kRuns; ++run) {
        const long before = ResidentKb();
        clock.restart();
        window.State().WeekOverview().Open();
        Settle();
        openMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (WeekOverviewDialog* overview = window.WeekOverview()) {
            overview->close();
        }
        Settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Settle();
        growthKb.push_back(static_cast<double>(ResidentKb() - before));
        if (window.WeekOverview() != nullptr || QApplication::topLevelWidgets().size() != widgetsBefore) {
            std::fprintf(stderr, "the closed overview was not freed\n");
            return 1;
        }
    }
    std::printf("store: %d days x %d entries, %d tasks\n", kHistoryDays, kEntriesPerDay, kCatalogueTasks);
    std::printf("main window, first showing:        %8.1f ms\n", mainMs);
    std::printf("week overview, first opening:      %8.1f ms\n", openMs.front());
    std::printf("week overview, opening (median):   %8.1f ms over %d runs\n", Median(openMs), kRuns);
    std::printf("ratio first overview / main window: %7.2f\n", openMs.front() / mainMs);
    // The first opening also loads what Qt keeps for any later table window
    // (styles, fonts, code pages); the later ones show whether closing frees.
    const std::vector<double> later(growthKb.begin() + 1, growthKb.end());
    std::printf(
        "resident memory after closing, against before opening: first %+.0f kB, later median %+.0f kB,"
        " most %+.0f kB (target within 1024)\n",
        growthKb.front(), Median(later), *std::max_element(later.begin(), later.end()));
    std::printf("resident memory after %d openings and closings, against before the first: %+ld kB\n", kRuns,
                ResidentKb() - beforeAll);
    return 0;
}
