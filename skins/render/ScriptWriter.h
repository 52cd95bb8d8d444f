#pragma once

#include "SkinDescription.h"

#include <QString>

// The skin script "vxt_script.txt": identity, colour keys, the caption font and the
// settings of every slider, the scroll bar and the combo box.
namespace vxt::skins {

// Empty text and an error when a value cannot be written (an argument may hold none of
// "=", ";" and "#").
QString scriptText(const SkinDescription& spec, QString* error);

}  // namespace vxt::skins
