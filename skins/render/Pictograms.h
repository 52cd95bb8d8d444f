#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

// Line pictograms, drawn on a 24 x 24 design grid scaled into the given box.
namespace vxt::skins {

// Magic-voice pictograms by image name: "mv_standard", "mv_robot", "mv_male", "mv_female",
// "mv_child". Returns false for an unknown name.
bool drawVoicePictogram(QPainter& p, const QString& name, const QRectF& box, QColor colour);

void drawSpeaker(QPainter& p, const QRectF& box, QColor colour, bool muted, QColor muteColour);
void drawCross(QPainter& p, const QRectF& box, QColor colour, qreal width);
void drawChevron(QPainter& p, const QRectF& box, QColor colour, bool up, qreal width);

}  // namespace vxt::skins
