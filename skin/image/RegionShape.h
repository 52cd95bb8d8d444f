#pragma once
#include <cstddef>
#include <optional>

#include <QRegion>

#include "skin/core/SkinTypes.h"
#include "skin/image/PixelStore.h"

namespace vxt::skin {

// The outline of the picture in columns [left, right) of an image: every pixel that is
// not the transparent colour (as the store holds it). `bounds` gets the picture's rectangle in the image (right and
// bottom exclusive; an empty rectangle when there is no such pixel); the shape is moved so
// that the rectangle's top-left corner is (0, 0). The shape may use at most `budget`
// rectangles, which it takes off the budget; nullopt when it would need more.
//
// The shape is built in one pass: the maximal runs of each row become rectangles, rows
// with the same runs as the row above extend that band, and the banded list is handed to
// QRegion as a whole, which is the same pixel set as the union of every column's runs.
std::optional<QRegion> ShapeOfStrip(const PixelStore& pixels, int left, int right, QRgb transparent,
                                    std::size_t& budget, PxRect& bounds);

}  // namespace vxt::skin
