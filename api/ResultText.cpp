#include "api/ResultText.h"

namespace vxt::api {

const char* resultText(VXTRESULT result) {
  switch (result) {
    case VXT_OK:
      return "VXT_OK (success)";
    case VXT_OK_NO_DEVICE:
      return "VXT_OK_NO_DEVICE (registered; the console is not plugged in)";
    case VXT_S_ALREADY_OPEN:
      return "VXT_S_ALREADY_OPEN (the window was registered already)";
    case VXT_E_FAIL:
      return "VXT_E_FAIL (the operation failed)";
    case VXT_E_INVALIDARG:
      return "VXT_E_INVALIDARG (bad argument)";
    case VXT_E_NO_SLOT:
      return "VXT_E_NO_SLOT (all 64 client slots taken)";
    case VXT_E_OLD_WINDOWS:
      return "VXT_E_OLD_WINDOWS (the system is too old)";
    case VXT_E_NOT_OPEN:
      return "VXT_E_NOT_OPEN (this process has no client)";
    case VXT_E_NOT_READY:
      return "VXT_E_NOT_READY (console absent or not read yet)";
    case VXT_E_DEVICE:
      return "VXT_E_DEVICE (the console refused the change)";
    case VXT_E_TIMEOUT:
      return "VXT_E_TIMEOUT (the shared state stayed locked, or nothing came in time)";
    default:
      return "unknown result";
  }
}

}  // namespace vxt::api
