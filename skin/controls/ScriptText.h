#pragma once
#include <string_view>

#include <QString>

namespace vxt::skin {

// Text from a skin (script statements, file names) for display: UTF-8 when it is valid
// UTF-8, otherwise Windows-1252, the encoding skins written on Windows use.
QString DecodeScriptText(std::string_view text);

}  // namespace vxt::skin
