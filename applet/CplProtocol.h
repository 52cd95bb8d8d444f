#ifndef VXT_CPL_PROTOCOL_H
#define VXT_CPL_PROTOCOL_H
/* The Control Panel applet protocol: the messages a host sends to an applet's
   CPlApplet entry and the records it passes. Plain C, so that applets and hosts in
   any language can share it. Handles are 32-bit, as the records are laid out for. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t CPLHWND; /* the host's window (a message window handle); 0 = none */

#define CPL_INIT 1
#define CPL_GETCOUNT 2
#define CPL_INQUIRE 3 /* lParam1 applet, lParam2 CPLINFO* */
#define CPL_SELECT 4  /* lParam1 applet, lParam2 its lData */
#define CPL_DBLCLK 5  /* lParam1 applet, lParam2 its lData */
#define CPL_STOP 6    /* lParam1 applet, lParam2 its lData */
#define CPL_EXIT 7
#define CPL_NEWINQUIRE 8 /* lParam1 applet, lParam2 NEWCPLINFOA* */

typedef struct CPLINFO {
  int32_t idIcon;
  int32_t idName;
  int32_t idInfo;
  int32_t lData;
} CPLINFO;

/* hIcon names an icon resource of the applet's own module (see
   platform/modules/ModuleResources.h); 0 = none. */
typedef struct NEWCPLINFOA {
  uint32_t dwSize; /* sizeof(NEWCPLINFOA), 244 */
  uint32_t dwFlags;
  uint32_t dwHelpContext;
  int32_t lData;
  uint32_t hIcon;
  char szName[32];
  char szInfo[64];
  char szHelpFile[128];
} NEWCPLINFOA;

#define CPL_NEWCPLINFO_SIZE 244

#ifdef __cplusplus
static_assert(sizeof(CPLINFO) == 16, "CPLINFO layout");
static_assert(sizeof(NEWCPLINFOA) == CPL_NEWCPLINFO_SIZE, "NEWCPLINFOA layout");
#else
_Static_assert(sizeof(CPLINFO) == 16, "CPLINFO layout");
_Static_assert(sizeof(NEWCPLINFOA) == CPL_NEWCPLINFO_SIZE, "NEWCPLINFOA layout");
#endif

/* The applet's one export. */
typedef int32_t (*APPLET_PROC)(CPLHWND window, uint32_t message, intptr_t lParam1, intptr_t lParam2);
#define CPL_APPLET_ENTRY "CPlApplet"

#ifdef __cplusplus
}
#endif
#endif
