#pragma once
// Nimbrel, the activity library: it tells the program how long nobody has pressed a key or a
// mouse button anywhere on the desktop. The program loads it by name and binds these three
// C exports; nothing else crosses the boundary and nothing is allocated across it. A fourth,
// optional export only names the input source for the program's diagnostic log.

#include <stdint.h>

#if defined(__GNUC__)
#define NIMBREL_EXPORT __attribute__((visibility("default")))
#else
#define NIMBREL_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Starts whatever part of the observation is not running yet and restarts the idle clock.
// Returns 1 when observation runs, 0 when it cannot (no display, no X server, no XInput 2).
NIMBREL_EXPORT int32_t NimbrelInit(void);

// Stops observing and closes the library's X connection.
// Returns 1 when something was stopped, 0 when nothing was running.
NIMBREL_EXPORT int32_t NimbrelExit(void);

// Milliseconds since the last key or button event (or since NimbrelInit), modulo 2^32.
// Callers read it as a signed number: after about 24.8 days it turns negative.
NIMBREL_EXPORT int32_t NimbrelGetIdleTime(void);

// Which input source the last NimbrelInit chose, for the diagnostic log: a static text such as
// "x11 (XInput 2)" or "wayland (ext-idle-notify-v1)"; "none" when nothing could be opened.
NIMBREL_EXPORT const char* NimbrelIdleSource(void);

#ifdef __cplusplus
}
#endif

// Signatures for binding the exports with dlsym.
typedef int32_t (*NimbrelInitFn)(void);
typedef int32_t (*NimbrelExitFn)(void);
typedef int32_t (*NimbrelGetIdleTimeFn)(void);
typedef const char* (*NimbrelIdleSourceFn)(void);
