#pragma once

#include "Picture.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

// Drawing helpers shared by the control pictures.
namespace vxt::skins {

using StateDrawing = std::function<void(QPainter&, State)>;

enum class Keying { Opaque, Keyed };

// The four pictures of one value, in region order: disabled, normal, pointer over, pressed.
// The disabled picture is the normal one, desaturated and flattened in contrast. Opaque
// pictures fill their whole rectangle over `under`; keyed ones leave untouched pixels in
// the key colour (for parts drawn with a colour key over other parts).
QList<QImage> fourStates(QSize size, QColor under, const StateDrawing& draw, Keying keying = Keying::Opaque);

QPainterPath roundedRect(const QRectF& r, qreal radius);
QLinearGradient verticalGradient(const QRectF& r, QColor top, QColor bottom);

// A soft halo around a shape, in `colour`, `reach` pixels wide.
void glow(QPainter& p, const QPainterPath& shape, QColor colour, qreal reach, int strength = 90);
// A round indicator lamp; lit lamps carry a halo.
void lamp(QPainter& p, QPointF centre, qreal radius, QColor colour, bool lit);
// A recessed slot: darker fill, shadow on the upper edge, light on the lower edge.
void recess(QPainter& p, const QPainterPath& shape, QColor fill, QColor shadow, QColor light);

QColor withAlpha(QColor c, int alpha);
QColor mixed(QColor a, QColor b, qreal t);

}  // namespace vxt::skins
