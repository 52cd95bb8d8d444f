#pragma once
#include <string>

namespace vxt::api {

// The machine-hive key whose default value is the path of the driver module
// (Software\Classes\CLSID\{class id}\InprocServer32).
std::string driverServerKey();

}  // namespace vxt::api
