#include "api/DriverRegistration.h"

#include <cstdio>

#include "api/vxtdriver.h"

namespace vxt::api {

std::string driverServerKey() {
  const VxtGuid g = VXT_CLSID_DRIVER_CONTROL_INIT;
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return std::string("Software\\Classes\\CLSID\\") + text + "\\InprocServer32";
}

}  // namespace vxt::api
