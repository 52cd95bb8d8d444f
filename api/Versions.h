#pragma once
#include <cstdint>
#include <filesystem>

#include "api/vxtapi.h"

namespace vxt::api {

// The library folder of the installation this code was loaded from, else the configured
// one (VXT_SYSTEM_DIR overrides both), where the version queries look for the driver
// module and the installed library.
std::filesystem::path systemDirectory();
std::filesystem::path driverFile();
std::filesystem::path installedLibraryFile();

VXTRESULT getDriverVersion(uint32_t* version);
VXTRESULT getApiVersion(uint32_t* version);
// Starts the stored "cplFullPath" command line, if there is one; always VXT_OK.
VXTRESULT popUpControlPanel();

}  // namespace vxt::api
