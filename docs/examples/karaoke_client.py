#!/usr/bin/env python3
"""The device API from Python through ctypes: register, change a setting, follow buttons."""
import ctypes
import select
import sys

api = ctypes.CDLL("libvxtapi.so.1")


class VXTMSG(ctypes.Structure):
    _fields_ = [("message", ctypes.c_uint32), ("wParam", ctypes.c_size_t), ("lParam", ctypes.c_ssize_t)]


VXT_OK, VXT_NOTIFY_BUTTON, VXT_FULL_EVENT_MESSAGE = 0, 0x200A, 23951

window, index = ctypes.c_uint32(0), ctypes.c_uint32(0)
if api.VXTWIN_Create(None, ctypes.byref(window)) != VXT_OK:
    sys.exit("cannot create a message window")
opened = api.VXT_Open(window, VXT_FULL_EVENT_MESSAGE, ctypes.byref(index))
if opened < 0:
    sys.exit(f"VXT_Open failed: {opened & 0xFFFFFFFF:#010x}")
print(f"client {index.value}, console {'present' if opened == VXT_OK else 'not plugged in'}")

api.VXT_SetPitchShiftValue(index, 2)
value = ctypes.c_int32()
if api.VXT_GetPitchShiftValue(ctypes.byref(value)) == VXT_OK:
    print(f"pitch shift {value.value}")

seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 10.0
descriptor = api.VXTWIN_Descriptor(window)
message = VXTMSG()
while select.select([descriptor], [], [], seconds)[0]:
    while api.VXTWIN_Next(window, ctypes.byref(message), 0) == VXT_OK:
        if message.wParam == VXT_NOTIFY_BUTTON:
            print(f"button {message.lParam}", flush=True)
        else:
            print(f"notification {message.wParam:#06x}", flush=True)

api.VXT_Close(index)
api.VXTWIN_Destroy(window)
