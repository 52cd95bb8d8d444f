#pragma once

#include "SkinDescription.h"

#include <QImage>
#include <QList>

// Slider pictures with all four states of every part (12 regions): remaining track,
// value track, thumb. The tracks are full rectangles on the panel colour, because the
// slider window takes the value track's shape and the thumb must never be clipped.
namespace vxt::skins {

QList<QImage> sliderPictures(const Theme& t, const ImageSpec& spec);

inline constexpr int kSliderRegions = 12;
inline constexpr int kSliderRemaining = 0, kSliderValue = 4, kSliderThumb = 8;  // first region of each part

}  // namespace vxt::skins
