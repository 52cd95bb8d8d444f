#pragma once
#include "api/vxtapi.h"

namespace vxt::api {

// VXT_GetResultText: a constant text for every result code, "unknown result" otherwise.
const char* resultText(VXTRESULT result);

}  // namespace vxt::api
