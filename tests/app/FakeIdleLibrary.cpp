// Stand-ins for the activity library with some exports missing, built into
// several small libraries; FakeIdleLibraryCalls() tells which entries were called.
#include <cstdint>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int32_t g_calls = 0;
} // namespace

constexpr int32_t kInitCalled = 1;
constexpr int32_t kExitCalled = 2;

FAKE_EXPORT int32_t FakeIdleLibraryCalls() {
    return g_calls;
}

#ifdef FAKE_HAS_IDLE
FAKE_EXPORT int32_t NimbrelGetIdleTime() {
    return 1234;
}
#endif

#ifdef FAKE_INIT_RESULT
FAKE_EXPORT int32_t NimbrelInit() {
    g_calls |= kInitCalled;
    return FAKE_INIT_RESULT;
}
#endif

#ifdef FAKE_HAS_EXIT
FAKE_EXPORT int32_t NimbrelExit() {
    g_calls |= kExitCalled;
    return 1;
}
#endif
