#include "idle/Nimbrel.h"

#include "idle/ActivityObserver.h"

namespace {

// One observer per process. Its destructor runs on dlclose and at process end, so unloading
// the library always stops the thread first.
ActivityObserver g_observer;

} // namespace

extern "C" {

int32_t NimbrelInit(void) {
    const bool running = g_observer.Start();
    g_observer.Restart(); // the idle clock counts from this call, whatever happened before
    return running ? 1 : 0;
}

int32_t NimbrelExit(void) {
    return g_observer.Stop() ? 1 : 0;
}

int32_t NimbrelGetIdleTime(void) {
    return g_observer.IdleTime();
}

const char* NimbrelIdleSource(void) {
    return IdleSourceName(g_observer.Source());
}

} // extern "C"
