#pragma once

#include "Picture.h"
#include "SkinDescription.h"

#include <QImage>
#include <QList>

// Pictures of the push buttons, in region order (value × 4 + state).
namespace vxt::skins {

// The colour of the face under the title strip's controls and under the panels' controls.
QColor titleUnder(const Theme& t);
QColor panelUnder(const Theme& t);

// Tab button: value 0 is the selected tab, value 1 the others (8 pictures).
QList<QImage> tabPictures(const Theme& t, QSize size);
QList<QImage> closePictures(const Theme& t, QSize size);
// Value 1 is muted (8 pictures).
QList<QImage> mutePictures(const Theme& t, QSize size);
// Value 1 is the chosen voice (8 pictures).
QList<QImage> voicePictures(const Theme& t, QSize size, const QString& name);
QList<QImage> comboBoxPictures(const Theme& t, QSize size);
QList<QImage> arrowPictures(const Theme& t, QSize size, bool up);

// The raised face shared by the buttons; `lit` gives the on-value its accent edge.
void buttonFace(QPainter& p, const QRectF& r, qreal radius, const Theme& t, State s, bool lit);

}  // namespace vxt::skins
