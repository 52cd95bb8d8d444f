/* A client written in C against the public header alone: registers a window, sets
   the pitch shift to the value given on the command line, reads it back, closes.
   Exit code 0 when every step answered as it should. */
#include <stdio.h>
#include <stdlib.h>

#include "vxtapi.h"

/* A C client's compile-time checks. */
#if !VXTAPI_VERSION_AT_LEAST(1, 0, 0) || VXT_E_FAIL >= 0 || VXT_OK_NO_DEVICE <= 0
#error "the header's constants do not work in #if"
#endif

int main(int argc, char** argv) {
  VXTHWND window = 0;
  uint32_t index = 0;
  int32_t value = 0;
  int32_t wanted = argc > 1 ? (int32_t)atoi(argv[1]) : 1;
  VXTRESULT r;
  if (VXTWIN_Create(NULL, &window) != VXT_OK) return 10;
  r = VXT_Open(window, 0x400, &index);
  if (r != VXT_OK) {
    fprintf(stderr, "VXT_Open: %s\n", VXT_GetResultText(r));
    return 11;
  }
  if (VXT_SetPitchShiftValue(index, wanted) != VXT_OK) return 12;
  if (VXT_GetPitchShiftValue(&value) != VXT_OK || value != wanted) return 13;
  if (VXT_SetPitchShiftValue(index, 5) != VXT_E_INVALIDARG) return 14;
  if (VXT_Close(index) != VXT_OK) return 15;
  if (VXT_Close(index) != VXT_E_NOT_OPEN) return 16;
  if (VXTWIN_Destroy(window) != VXT_OK) return 17;
  return 0;
}
