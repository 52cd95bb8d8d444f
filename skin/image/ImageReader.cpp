/*
 * The base reader reads nothing: it reports success and leaves both outputs untouched.
 */
#include "skin/image/ImageReader.h"

namespace vxt::skin {

std::uint32_t CPXImageReader::ReadFile(const std::string&, QImage&, PixelStore&) { return 0; }

}  // namespace vxt::skin
