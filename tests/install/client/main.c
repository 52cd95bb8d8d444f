/* Links against the installed library and calls it; no console is needed for this. */
#include <stdio.h>
#include <vxtapi.h>

int main(void) {
  uint32_t version = 0;
  int32_t value = 0;
  if (VXT_GetAPIVersion(&version) != VXT_OK) return 1;
  if (VXT_GetEchoReverbValue(&value) != VXT_E_NOT_OPEN) return 2;
  if (VXT_SetEchoReverbValue(1, 13) != VXT_E_INVALIDARG) return 3;
  printf("library version %u.%u.%u.%u\n", version >> 24, (version >> 16) & 0xFF, (version >> 8) & 0xFF, version & 0xFF);
  return 0;
}
