/* A driver module whose class-object entry refuses every request, as a broken
   installation's would. */
#include <stdint.h>

__attribute__((visibility("default"))) int32_t VxtGetClassObject(const void* clsid, const void* iid, void** object) {
  (void)clsid;
  (void)iid;
  if (object) *object = 0;
  return (int32_t)0x80040111u; /* class not available */
}
