/* libvxtapi: the karaoke console's device API. C99, usable from C++.
 *
 * Link with `pkg-config --cflags --libs vxtapi` (library libvxtapi.so.1); see
 * docs/client-api.md for the model and complete examples.
 *
 * Results. Every VXTRESULT function answers one of the VXT_ codes below. Negative codes
 * are errors; zero and positive codes are successes, and two successes are not zero
 * (VXT_OK_NO_DEVICE, VXT_S_ALREADY_OPEN), so test with VXT_SUCCEEDED / VXT_FAILED, not
 * with `== VXT_OK`. VXT_GetResultText names any code.
 *
 * Threads. Any thread may call any function, but not a signal handler nor a fork
 * handler. VXT_Open and VXT_Close are serialised within the process: one runs at a time,
 * in the order called. The getters and setters run side by side; one that comes while a
 * VXT_Open or VXT_Close runs or waits waits for that one call only, and those wait only
 * for the getters and setters already running, however many threads keep calling them.
 * fork() waits like VXT_Open (the library's fork handler holds the sessions still across
 * it). The messages of one window are taken by one thread at a time, and a window must not
 * be destroyed while another thread waits on it.
 *
 * Blocking. No call waits without a bound (but VXTWIN_Next when asked to). The waits
 * are: the shared state's lock, at most 5 s each time (then VXT_E_TIMEOUT); the session
 * order above; and what each function's note below adds. The library never waits for
 * another program to read its messages, and a program that is stopped (SIGSTOP) or out
 * of descriptors delays a connection to it by at most 1 s (then it counts as
 * unreachable, with a line in the system log).
 *
 * Signals. The library installs no signal handler and leaves the caller's signal mask as
 * it was. Every thread it starts (the event, input, inbox, sound and writer threads)
 * blocks every signal, so a signal sent to the process reaches one of the program's own
 * threads: a program may block a signal and take it with sigtimedwait or a signalfd.
 * Sockets are written with MSG_NOSIGNAL: no SIGPIPE comes from the library.
 *
 * Limits. 64 clients in all programs of the user. A window holds at most 10,000 messages
 * that were not taken; what comes beyond them, and posts that cannot be delivered (the
 * sender out of descriptors, the receiver stopped), are lost, and the library logs each
 * run of losses once with its count (syslog, ident "vxtapi"). The hives are read up to
 * 16 MiB. Out of memory or descriptors, a call answers VXT_E_FAIL and logs why; no C++
 * exception leaves the library.
 *
 * Processes. Clients belong to the process that registered them; when it ends, however
 * it ends, they are given up and the console passes to the next process. A child made
 * by fork() inherits no client: its parent's indexes mean nothing in it (VXT_Close
 * answers VXT_E_NOT_OPEN, or VXT_E_INVALIDARG once it has clients of its own, as for any
 * other process), its exit leaves them alone, and it may register clients of
 * its own with VXT_Open, with windows it creates itself (the parent's windows are not
 * the child's: VXTWIN_ calls on them answer VXT_E_INVALIDARG). Until it execs or ends,
 * the child holds copies of the parent's descriptors; a live child never delays the
 * parent's hand-over when the parent ends.
 *
 * Null pointers. An out pointer that is NULL gives VXT_E_INVALIDARG and nothing else
 * happens; the only pointer that may be NULL is the title of VXTWIN_Create.
 */
#ifndef VXTAPI_H
#define VXTAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define VXTAPI_EXPORT __attribute__((visibility("default")))
#else
#define VXTAPI_EXPORT
#endif

/* The version of this header, as VXT_GetAPIVersion packs the library's (8 bits each).
   All of these can be used in #if. */
#define VXTAPI_VERSION_MAJOR 1
#define VXTAPI_VERSION_MINOR 0
#define VXTAPI_VERSION_PATCH 0
#define VXTAPI_VERSION_BUILD 1
#define VXTAPI_VERSION_PACK(major, minor, patch, build) \
  ((((major)&0xFF) << 24) | (((minor)&0xFF) << 16) | (((patch)&0xFF) << 8) | ((build)&0xFF))
#define VXTAPI_VERSION \
  VXTAPI_VERSION_PACK(VXTAPI_VERSION_MAJOR, VXTAPI_VERSION_MINOR, VXTAPI_VERSION_PATCH, VXTAPI_VERSION_BUILD)
/* True when this header is at least major.minor.patch: #if VXTAPI_VERSION_AT_LEAST(1, 0, 0) */
#define VXTAPI_VERSION_AT_LEAST(major, minor, patch) \
  (VXTAPI_VERSION >= VXTAPI_VERSION_PACK((major), (minor), (patch), 0))

typedef int32_t VXTRESULT; /* negative = error */
typedef uint32_t VXTHWND;  /* a message window; 0 = none */
typedef struct VXTMSG {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
} VXTMSG;

/* Result codes (int values, usable in #if and in switch). */
#define VXT_OK 0                        /* success */
#define VXT_OK_NO_DEVICE 1              /* success: registered, the console is not plugged in */
#define VXT_S_ALREADY_OPEN 0x40000001   /* success: the window was registered already */
#define VXT_E_FAIL (-0x7FFFFFFF - 1)    /* 0x80000000: the operation failed */
#define VXT_E_INVALIDARG (-0x7FFFFFFF)  /* 0x80000001: an argument is out of range or NULL */
#define VXT_E_NO_SLOT (-0x7FFFFFFE)     /* 0x80000002: all 64 client slots are taken */
#define VXT_E_OLD_WINDOWS (-0x7FFFFFFD) /* 0x80000003: the system is too old; never on Linux */
#define VXT_E_NOT_OPEN (-0x7FFFFFFC)    /* 0x80000004: this process has no client */
#define VXT_E_NOT_READY (-0x7FFFFFFB)   /* 0x80000005: console absent, or its settings not read yet */
#define VXT_E_DEVICE (-0x7FFFFFFA)      /* 0x80000006: the console refused the change */
#define VXT_E_TIMEOUT (-0x3FFFFFFF)     /* 0xC0000001: the shared state stayed locked 5 s; no message came */

#define VXT_SUCCEEDED(r) ((VXTRESULT)(r) >= 0)
#define VXT_FAILED(r) ((VXTRESULT)(r) < 0)

/* Notification codes: wParam of the client's own message; lParam is 0 except for buttons. */
#define VXT_NOTIFY_DEVICE_READY 0x1000 /* plugged in and its settings read */
#define VXT_NOTIFY_DEVICE_REMOVED 0x1001
#define VXT_NOTIFY_KARAOKE_EFFECT 0x2000
#define VXT_NOTIFY_MIC_EFFECT 0x2001
#define VXT_NOTIFY_MIC_EFFECT_TYPE 0x2002
#define VXT_NOTIFY_ECHO_REVERB 0x2003
#define VXT_NOTIFY_VOICE_TYPE 0x2004
#define VXT_NOTIFY_PITCH_SHIFT 0x2005
#define VXT_NOTIFY_PITCH_SHIFT_VALUE 0x2006
#define VXT_NOTIFY_VOICE_ATTENUATION 0x2007
#define VXT_NOTIFY_VOICE_ATTENUATION_VALUE 0x2008
#define VXT_NOTIFY_MASK_LEFT_VOICE 0x2009
#define VXT_NOTIFY_BUTTON 0x200A /* lParam = a VXT_ACTION_ below */
#define VXT_NOTIFY_KEYBOARD_SHORTCUT 0x200B

/* Button actions: lParam of VXT_NOTIFY_BUTTON. The library has already carried out the
   effect and mixer actions (and told every client of the settings they changed) and sent
   the keystrokes when a client hears of the button. */
#define VXT_ACTION_ECHO_REVERB_DOWN 0
#define VXT_ACTION_ECHO_REVERB_UP 1
#define VXT_ACTION_VOICE_ATTENUATION_DOWN 2
#define VXT_ACTION_VOICE_ATTENUATION_UP 3
#define VXT_ACTION_KEY_CTRL_SHIFT_S 4
#define VXT_ACTION_KEY_CTRL_SHIFT_G 5
#define VXT_ACTION_KEY_CTRL_SHIFT_N 6
#define VXT_ACTION_PLAYBACK_MUTE 7 /* the console's playback line muted or unmuted */
#define VXT_ACTION_MASK_LEFT_VOICE 8
#define VXT_ACTION_PITCH_DOWN 9
#define VXT_ACTION_PITCH_UP 10
#define VXT_ACTION_PITCH_RESET 11
#define VXT_ACTION_HOLD_A_PRESSED 12
#define VXT_ACTION_HOLD_A_RELEASED 13
#define VXT_ACTION_HOLD_B_PRESSED 14
#define VXT_ACTION_HOLD_B_RELEASED 15
#define VXT_ACTION_KEY_CTRL_SHIFT_D 16
#define VXT_ACTION_KEY_CTRL_SHIFT_U 17
#define VXT_ACTION_RESET_VOICE_EFFECTS 18 /* a second press within 2 s is carried out, not told */
#define VXT_ACTION_MAGIC_VOICE_1 19
#define VXT_ACTION_MAGIC_VOICE_2 20
#define VXT_ACTION_MAGIC_VOICE_3 21
#define VXT_ACTION_MAGIC_VOICE_4 22
#define VXT_ACTION_KEY_CTRL_B 23
#define VXT_ACTION_KEY_CTRL_C 24
#define VXT_ACTION_KEY_CTRL_F 25
#define VXT_ACTION_KEY_CTRL_SHIFT_B 26
#define VXT_ACTION_KEY_CTRL_SHIFT_F 27
#define VXT_ACTION_KEY_CTRL_P 28
#define VXT_ACTION_KEY_CTRL_S 29
/* 30 to 35 reach only the clients registered with VXT_FULL_EVENT_MESSAGE. */
#define VXT_ACTION_SOUND_APPLAUSE 30
#define VXT_ACTION_SOUND_SHRIEK 31
#define VXT_ACTION_SOUND_LAUGHTER 32
#define VXT_ACTION_SOUND_BOO 33
#define VXT_ACTION_SOUND_EXPLOSION 34
#define VXT_ACTION_RESET_PROGRAM_EFFECTS 35 /* the reset button that also resets the program's own effects */
#define VXT_ACTION_COUNT 36

/* Clients registered with this message number also receive actions 30 to 35. */
#define VXT_FULL_EVENT_MESSAGE 23951

/* Values of the setters that take more than on/off. A value outside its range is
   refused. The on/off setters take any value: nonzero is on and is stored as 1, so every
   client reads back 0 or 1. */
#define VXT_MIC_EFFECT_TYPE_ECHO_REVERB 0
#define VXT_MIC_EFFECT_TYPE_MAGIC_VOICE 1
#define VXT_ECHO_REVERB_MIN (-12)
#define VXT_ECHO_REVERB_MAX 12
#define VXT_MAGIC_VOICE_NONE 0
#define VXT_MAGIC_VOICE_MAX 4
#define VXT_PITCH_SHIFT_MIN (-4)
#define VXT_PITCH_SHIFT_MAX 4
#define VXT_VOICE_ATTENUATION_MIN 0
#define VXT_VOICE_ATTENUATION_MAX 100

/* Sessions. An index is valid only in the process whose VXT_Open gave it: another
   process, a forked child included, that passes it is refused (VXT_E_INVALIDARG).
   VXT_Open registers `window` (from VXTWIN_Create) with `message` (1024..32767) and sets
   *index (1..64), the client's index for the setters and VXT_Close.
     VXT_OK, VXT_OK_NO_DEVICE (registered; VXT_NOTIFY_DEVICE_READY follows the console);
     VXT_S_ALREADY_OPEN (the window was registered: *index is its index);
     VXT_E_INVALIDARG (window 0, message out of range, index NULL); VXT_E_NO_SLOT (all
     64 slots taken); VXT_E_FAIL (the shared state cannot be opened, the event window
     did not appear, out of descriptors or memory: the system log says which);
     VXT_E_TIMEOUT; VXT_E_OLD_WINDOWS.
     Blocks: after the VXT_Open and VXT_Close calls of other threads that came first, at
     most three 5 s waits for the shared state and 1 s for the event window. When it
     makes the process the console's owner, the console's buttons are read before it
     returns: no press made after it is lost.
   VXT_Close gives a client up; the last one of a process hands the console on.
     VXT_OK; VXT_E_INVALIDARG (not a client of this process); VXT_E_NOT_OPEN (this process
     has no client); VXT_E_TIMEOUT.
     Blocks: as VXT_Open for its turn and the shared state; the last client's close also
     ends the event thread (it finishes the button it is carrying out) and waits at most
     5 s for the next owner to take the console. */
VXTAPI_EXPORT VXTRESULT VXT_Open(VXTHWND window, uint32_t message, uint32_t* index);
VXTAPI_EXPORT VXTRESULT VXT_Close(uint32_t index);

/* Getters: *value = the shared setting.
     VXT_OK; VXT_E_INVALIDARG (value NULL); VXT_E_NOT_OPEN; VXT_E_NOT_READY; VXT_E_TIMEOUT.
     Blocks: for a VXT_Open or VXT_Close of this process that runs or waits, then at most
     5 s for the shared state. */
VXTAPI_EXPORT VXTRESULT VXT_IsKaraokeEffectEnabled(int32_t* value);
VXTAPI_EXPORT VXTRESULT VXT_IsMicEffectEnabled(int32_t* value);
VXTAPI_EXPORT VXTRESULT VXT_GetMicEffectType(int32_t* value);
VXTAPI_EXPORT VXTRESULT VXT_GetEchoReverbValue(int32_t* value);
VXTAPI_EXPORT VXTRESULT VXT_GetMagicVoiceType(int32_t* value);
VXTAPI_EXPORT VXTRESULT VXT_IsPitchShiftEnabled(int32_t* value);
VXTAPI_EXPORT VXTRESULT VXT_GetPitchShiftValue(int32_t* value);
VXTAPI_EXPORT VXTRESULT VXT_IsVoiceAttenuationEnabled(int32_t* value);
VXTAPI_EXPORT VXTRESULT VXT_GetVoiceAttenuationValue(int32_t* value);
VXTAPI_EXPORT VXTRESULT VXT_IsMaskLeftVoiceEnabled(int32_t* value);
VXTAPI_EXPORT VXTRESULT VXT_IsKeyboardShortcutEnabled(int32_t* value);

/* Setters: index is the caller's client index; every other client is notified, the
   caller is not. On/off values: nonzero is on, stored as 1.
     VXT_OK; VXT_E_INVALIDARG (a value out of its range, checked before anything else, or
     not a client of this process); VXT_E_NOT_OPEN; VXT_E_NOT_READY; VXT_E_DEVICE (nothing
     changed, nobody told); VXT_E_TIMEOUT.
     Blocks: as the getters, then for the console's driver to take the change, and at most
     three more 5 s waits for the shared state (VXT_EnableMicEffect also writes the user's
     hive, waiting at most 250 ms for its lock). The notifications are posted without
     waiting for their receivers. */
VXTAPI_EXPORT VXTRESULT VXT_EnableKaraokeEffect(uint32_t index, int32_t on);
VXTAPI_EXPORT VXTRESULT VXT_EnableMicEffect(uint32_t index, int32_t on);
VXTAPI_EXPORT VXTRESULT VXT_SetMicEffectType(uint32_t index, int32_t type);    /* 0 echo/reverb, 1 magic voice */
VXTAPI_EXPORT VXTRESULT VXT_SetEchoReverbValue(uint32_t index, int32_t value); /* -12..12 */
VXTAPI_EXPORT VXTRESULT VXT_SetMagicVoiceType(uint32_t index, int32_t type);   /* 0 (none)..4 */
VXTAPI_EXPORT VXTRESULT VXT_EnablePitchShift(uint32_t index, int32_t on);
VXTAPI_EXPORT VXTRESULT VXT_SetPitchShiftValue(uint32_t index, int32_t value); /* -4..4 */
VXTAPI_EXPORT VXTRESULT VXT_EnableVoiceAttenuation(uint32_t index, int32_t on);
VXTAPI_EXPORT VXTRESULT VXT_SetVoiceAttenuationValue(uint32_t index, int32_t value); /* 0..100 */
VXTAPI_EXPORT VXTRESULT VXT_EnableMaskLeftVoice(uint32_t index, int32_t on);
VXTAPI_EXPORT VXTRESULT VXT_EnableKeyboardShortcut(uint32_t index, int32_t on);

/* Versions, packed a.b.c.d as VXTAPI_VERSION; 0 when the file has none. No VXT_Open needed.
     VXT_OK; VXT_E_INVALIDARG (version NULL). Blocks: for reading the file only. */
VXTAPI_EXPORT VXTRESULT VXT_GetDriverVersion(uint32_t* version);
VXTAPI_EXPORT VXTRESULT VXT_GetAPIVersion(uint32_t* version);
/* Starts the control panel (the stored command line, run without a shell). No VXT_Open
   needed. Always VXT_OK: a program that cannot be started is logged (syslog). It does not
   wait for the program. */
VXTAPI_EXPORT VXTRESULT VXT_PopUpControlPanel(void);

/* A constant English text for any result code ("VXT_E_NO_SLOT (...)"); never NULL. */
VXTAPI_EXPORT const char* VXT_GetResultText(VXTRESULT result);

/* Message windows: the client's windows, to be put into the client's own event loop.
   VXTWIN_Create: *window = a new window; title may be NULL (an untitled window).
     VXT_OK; VXT_E_INVALIDARG (window NULL, title unusable); VXT_E_FAIL.
   VXTWIN_Destroy: VXT_OK; VXT_E_INVALIDARG (not a window of this process).
   VXTWIN_Descriptor: a descriptor that is readable (POLLIN, level-triggered) while
     messages wait, for poll/epoll/select or any event loop; -1 for an unknown window.
     It can be briefly readable with no message: take messages with VXTWIN_Next(w, &m, 0)
     until it answers VXT_E_TIMEOUT. Do not read it or close it yourself.
   VXTWIN_Next: the next message, waiting at most timeoutMs (0 = don't wait, negative =
     no limit; the only wait without a bound, and the caller's choice). VXT_OK;
     VXT_E_TIMEOUT (none came); VXT_E_INVALIDARG (msg NULL, unknown window); VXT_E_FAIL.
   VXTWIN_Find: the window with this title, of any process of the user. Does not wait for
     the windows it asks. VXT_OK; VXT_E_INVALIDARG (a NULL pointer); VXT_E_FAIL (none).
   VXTWIN_Post: queues a message to any window without waiting.
     VXT_OK; VXT_E_INVALIDARG (window 0); VXT_E_FAIL (no such window, or its queue is full).
   VXTWIN_Create, VXTWIN_Destroy and VXTWIN_Descriptor do not block. */
VXTAPI_EXPORT VXTRESULT VXTWIN_Create(const char* title, VXTHWND* window);
VXTAPI_EXPORT VXTRESULT VXTWIN_Destroy(VXTHWND window);
VXTAPI_EXPORT int VXTWIN_Descriptor(VXTHWND window);
VXTAPI_EXPORT VXTRESULT VXTWIN_Next(VXTHWND window, VXTMSG* msg, int32_t timeoutMs);
VXTAPI_EXPORT VXTRESULT VXTWIN_Find(const char* title, VXTHWND* window);
VXTAPI_EXPORT VXTRESULT VXTWIN_Post(VXTHWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);

#ifdef __cplusplus
}
#endif

#endif /* VXTAPI_H */
