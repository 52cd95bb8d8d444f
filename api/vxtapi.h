/* Public interface of the karaoke console's device API (libvxtapi). C, usable from C++. */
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

typedef int32_t VXTRESULT;  /* negative = error */
typedef uint32_t VXTHWND;   /* a message window; 0 = none */
typedef struct VXTMSG {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
} VXTMSG;

/* Result codes. */
#define VXT_OK             ((VXTRESULT)0)
#define VXT_OK_NO_DEVICE   ((VXTRESULT)1)
#define VXT_S_ALREADY_OPEN ((VXTRESULT)0x40000001)
#define VXT_E_FAIL         ((VXTRESULT)0x80000000u)
#define VXT_E_INVALIDARG   ((VXTRESULT)0x80000001u)
#define VXT_E_NO_SLOT      ((VXTRESULT)0x80000002u)
#define VXT_E_OLD_WINDOWS  ((VXTRESULT)0x80000003u)
#define VXT_E_NOT_OPEN     ((VXTRESULT)0x80000004u)
#define VXT_E_NOT_READY    ((VXTRESULT)0x80000005u)
#define VXT_E_DEVICE       ((VXTRESULT)0x80000006u)
#define VXT_E_TIMEOUT      ((VXTRESULT)0xC0000001u)

/* Notification codes: wParam of the client's own message. */
#define VXT_NOTIFY_DEVICE_READY            0x1000
#define VXT_NOTIFY_DEVICE_REMOVED          0x1001
#define VXT_NOTIFY_KARAOKE_EFFECT          0x2000
#define VXT_NOTIFY_MIC_EFFECT              0x2001
#define VXT_NOTIFY_MIC_EFFECT_TYPE         0x2002
#define VXT_NOTIFY_ECHO_REVERB             0x2003
#define VXT_NOTIFY_VOICE_TYPE              0x2004
#define VXT_NOTIFY_PITCH_SHIFT             0x2005
#define VXT_NOTIFY_PITCH_SHIFT_VALUE       0x2006
#define VXT_NOTIFY_VOICE_ATTENUATION       0x2007
#define VXT_NOTIFY_VOICE_ATTENUATION_VALUE 0x2008
#define VXT_NOTIFY_MASK_LEFT_VOICE         0x2009
#define VXT_NOTIFY_BUTTON                  0x200A /* lParam = button action 0..35 */
#define VXT_NOTIFY_KEYBOARD_SHORTCUT       0x200B

/* Clients registered with this message number also receive the sound-effect
   button events (actions 30..34) and event 35. */
#define VXT_FULL_EVENT_MESSAGE 23951

/* Sessions. message: 1024..32767. */
VXTAPI_EXPORT VXTRESULT VXT_Open(VXTHWND window, uint32_t message, uint32_t *index);
VXTAPI_EXPORT VXTRESULT VXT_Close(uint32_t index);

/* Getters. */
VXTAPI_EXPORT VXTRESULT VXT_IsKaraokeEffectEnabled(int32_t *value);
VXTAPI_EXPORT VXTRESULT VXT_IsMicEffectEnabled(int32_t *value);
VXTAPI_EXPORT VXTRESULT VXT_GetMicEffectType(int32_t *value);
VXTAPI_EXPORT VXTRESULT VXT_GetEchoReverbValue(int32_t *value);
VXTAPI_EXPORT VXTRESULT VXT_GetMagicVoiceType(int32_t *value);
VXTAPI_EXPORT VXTRESULT VXT_IsPitchShiftEnabled(int32_t *value);
VXTAPI_EXPORT VXTRESULT VXT_GetPitchShiftValue(int32_t *value);
VXTAPI_EXPORT VXTRESULT VXT_IsVoiceAttenuationEnabled(int32_t *value);
VXTAPI_EXPORT VXTRESULT VXT_GetVoiceAttenuationValue(int32_t *value);
VXTAPI_EXPORT VXTRESULT VXT_IsMaskLeftVoiceEnabled(int32_t *value);
VXTAPI_EXPORT VXTRESULT VXT_IsKeyboardShortcutEnabled(int32_t *value);

/* Setters: index is the caller's client index; the caller is not notified. */
VXTAPI_EXPORT VXTRESULT VXT_EnableKaraokeEffect(uint32_t index, int32_t on);
VXTAPI_EXPORT VXTRESULT VXT_EnableMicEffect(uint32_t index, int32_t on);
VXTAPI_EXPORT VXTRESULT VXT_SetMicEffectType(uint32_t index, int32_t type);     /* 0 echo/reverb, 1 magic voice */
VXTAPI_EXPORT VXTRESULT VXT_SetEchoReverbValue(uint32_t index, int32_t value);  /* -12..12 */
VXTAPI_EXPORT VXTRESULT VXT_SetMagicVoiceType(uint32_t index, int32_t type);    /* 0..4 */
VXTAPI_EXPORT VXTRESULT VXT_EnablePitchShift(uint32_t index, int32_t on);
VXTAPI_EXPORT VXTRESULT VXT_SetPitchShiftValue(uint32_t index, int32_t value);  /* -4..4 */
VXTAPI_EXPORT VXTRESULT VXT_EnableVoiceAttenuation(uint32_t index, int32_t on);
VXTAPI_EXPORT VXTRESULT VXT_SetVoiceAttenuationValue(uint32_t index, int32_t value); /* 0..100 */
VXTAPI_EXPORT VXTRESULT VXT_EnableMaskLeftVoice(uint32_t index, int32_t on);
VXTAPI_EXPORT VXTRESULT VXT_EnableKeyboardShortcut(uint32_t index, int32_t on);

/* Versions (packed a.b.c.d, 8 bits each) and the control-panel pop-up; no VXT_Open needed. */
VXTAPI_EXPORT VXTRESULT VXT_GetDriverVersion(uint32_t *version);
VXTAPI_EXPORT VXTRESULT VXT_GetAPIVersion(uint32_t *version);
VXTAPI_EXPORT VXTRESULT VXT_PopUpControlPanel(void);

/* Message windows: the client's window handle, to be put into the client's own loop. */
VXTAPI_EXPORT VXTRESULT VXTWIN_Create(const char *title, VXTHWND *window); /* title may be NULL */
VXTAPI_EXPORT VXTRESULT VXTWIN_Destroy(VXTHWND window);
VXTAPI_EXPORT int VXTWIN_Descriptor(VXTHWND window); /* readable (POLLIN) while messages wait */
VXTAPI_EXPORT VXTRESULT VXTWIN_Next(VXTHWND window, VXTMSG *msg, int32_t timeoutMs); /* VXT_OK or VXT_E_TIMEOUT; 0 = don't wait */
VXTAPI_EXPORT VXTRESULT VXTWIN_Find(const char *title, VXTHWND *window);
VXTAPI_EXPORT VXTRESULT VXTWIN_Post(VXTHWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);

#ifdef __cplusplus
}
#endif

#endif /* VXTAPI_H */
