#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// Pictures are drawn anti-aliased on a transparent canvas, then flattened: every pixel the
// drawing touched is composited over the face colour that lies under the control, every
// untouched pixel becomes the transparent key. So no edge is ever blended with the key.
namespace vxt::skins {

inline constexpr QRgb kKeyColour = 0xFFFF00FF;           // skin transparent colour
inline constexpr QRgb kOptimisationColour = 0xFFFE00FE;  // marks skipped positioning columns

enum class State { Disabled, Normal, Hover, Pressed };
inline constexpr State kStates[] = {State::Disabled, State::Normal, State::Hover, State::Pressed};

QImage newCanvas(QSize size);

// Soft edges over `under`; untouched pixels become the key (pictures drawn with a colour key).
QImage flatten(const QImage& canvas, QColor under);
// The whole canvas over `under`, no key at all (pictures drawn opaquely on the face).
QImage flattenOpaque(const QImage& canvas, QColor under);
// Binary outline (the top-level window's edge): pixels at least half covered stay, opaque.
QImage flattenBinary(const QImage& canvas, QColor under);

// The disabled look of a flattened picture: desaturated, 40 % of its contrast to `under`.
QImage disabledLook(const QImage& flat, QColor under);

// Pictures side by side, top-aligned, separated by one key column, padded with the key.
QImage joinStrip(const QList<QImage>& pictures);

// A picture keeps its full size as a region only when every column, the top row and the
// bottom row hold a pixel that is not the key.
bool keepsItsSize(const QImage& flat, QString* why);

}  // namespace vxt::skins
