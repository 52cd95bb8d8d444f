/* Binary interface between libvxtapi and the console's driver module: an
   in-process object with a C vtable, created by the module's class-object entry. */
#ifndef VXTDRIVER_H
#define VXTDRIVER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VxtGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
} VxtGuid;

/* {3E5B7A10-92C4-4F6D-8A1E-0B7C2D9F4E61}: the driver control class. */
#define VXT_CLSID_DRIVER_CONTROL_INIT                                              \
  {                                                                                \
    0x3E5B7A10, 0x92C4, 0x4F6D, { 0x8A, 0x1E, 0x0B, 0x7C, 0x2D, 0x9F, 0x4E, 0x61 } \
  }
/* {3E5B7A11-92C4-4F6D-8A1E-0B7C2D9F4E61}: its control interface. */
#define VXT_IID_DRIVER_CONTROL_INIT                                                \
  {                                                                                \
    0x3E5B7A11, 0x92C4, 0x4F6D, { 0x8A, 0x1E, 0x0B, 0x7C, 0x2D, 0x9F, 0x4E, 0x61 } \
  }

typedef struct VxtDriverControl VxtDriverControl;

typedef struct VxtDriverControlVtbl {
  int32_t (*QueryInterface)(VxtDriverControl* self, const VxtGuid* iid, void** object);
  uint32_t (*AddRef)(VxtDriverControl* self);
  uint32_t (*Release)(VxtDriverControl* self);
  /* Non-zero on success. */
  int32_t (*write)(VxtDriverControl* self, uint32_t group, void* record, uint32_t size);
  int32_t (*read)(VxtDriverControl* self, uint32_t group, void* record, uint32_t size);
} VxtDriverControlVtbl;

struct VxtDriverControl {
  const VxtDriverControlVtbl* lpVtbl;
};

/* Exported by the module: returns a new object (reference count 1) for the class. */
#define VXT_DRIVER_ENTRY_NAME "VxtGetClassObject"
typedef int32_t (*VxtGetClassObjectFn)(const VxtGuid* clsid, const VxtGuid* iid, void** object);

/* Result codes of the entry and QueryInterface. */
#define VXT_DRIVER_S_OK 0
#define VXT_DRIVER_E_NOINTERFACE ((int32_t)0x80004002u)
#define VXT_DRIVER_E_CLASSNOTAVAILABLE ((int32_t)0x80040111u)

#ifdef __cplusplus
}
#endif

#endif /* VXTDRIVER_H */
