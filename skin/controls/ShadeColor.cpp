/*
 * Shades a colour by treating red, green and blue as a vector: it takes the length and two angles,
 * changes only the length, and converts back.
 */
#include "skin/controls/ShadeColor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vxt::skin {

namespace {

constexpr double kMaxLength = 441.0;
constexpr double kBrightLength = 220.0;

std::uint32_t Channel(double value) {
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(value + 0.5)) & 0xFF;
}

}  // namespace

COLORREF ShadeColor(COLORREF color, int percent, int mode) {
  // Raising each channel to at least 1 gives black a direction, that of grey. Black lightened by
  // 50 percent goes from length 1.73 by a step of 220 to 221.73, which is 128 in each channel.
  const double r = std::max(1u, color & 0xFF);
  const double g = std::max(1u, (color >> 8) & 0xFF);
  const double b = std::max(1u, (color >> 16) & 0xFF);
  double length = std::sqrt(r * r + g * g + b * b);
  if (length == 0) length = 1;
  const double theta = std::acos(b / length);
  const double phi = std::atan2(g, r);

  const int step = std::clamp(percent, 0, 100) * 441 / 100;
  switch (mode) {
    case 0:
      length -= step;
      break;
    case 1:
      length += step;
      break;
    case 2:
      length = length > kBrightLength ? length - step : length + step;
      break;
    default:
      break;
  }
  // Darkening past zero would otherwise flip the vector's direction.
  length = std::clamp(length, 0.0, kMaxLength);

  const std::uint32_t red = Channel(length * std::sin(theta) * std::cos(phi));
  const std::uint32_t green = Channel(length * std::sin(theta) * std::sin(phi));
  const std::uint32_t blue = Channel(length * std::cos(theta));
  return red | green << 8 | blue << 16;
}

}  // namespace vxt::skin
