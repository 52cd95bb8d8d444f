/* The control panel's multi-language string library. */
#ifndef PXSTRLIB_H
#define PXSTRLIB_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum eGetMsgError {
  eGetMsgOk = 0,
  eGetMsgNoPath = 1,       /* the registry value naming the message folder is missing */
  eGetMsgNoCatalogue = 2,  /* the folder holds no English catalogue */
  eGetMsgBadCatalogue = 3, /* a catalogue cannot be read */
} eGetMsgError;

/* Loads the message catalogues from the folder named by the REG_SZ value valueName
   under key (per-user hive first, then machine): English, then the user's language
   from the locale over it. */
eGetMsgError PxInitStrTools(const char* key, const char* valueName);

/* The text of a message in the user's language; valid while the program runs. An id
   no catalogue has gives "[id]", so a missing text shows instead of vanishing. */
const char* PxGetMLString(int32_t id);

#ifdef __cplusplus
}
#endif

#endif /* PXSTRLIB_H */
