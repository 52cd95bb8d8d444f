#pragma once

#include "SkinDescription.h"

#include <QImage>
#include <QPainter>

// The main window's face, one picture per page, with the window's binary outline.
namespace vxt::skins {

QImage facePicture(const SkinDescription& spec, int page);

// A group's heading, which the program draws over the face in its own language: the
// box of its text, the colour of its engraving and the heading itself as the program draws
// it (for the previews).
constexpr int kHeadingPixels = 9;
constexpr double kHeadingSpacing = 1.4;
QRect headingRect(const PanelSpec& panel);
QColor headingShadow(const SkinDescription& spec);
void headingArt(QPainter& p, const SkinDescription& spec, const PanelSpec& panel, const QString& text);

// The font used for texts painted into the skin and for the previews.
QFont faceFont(const QString& face, int pixelSize, bool bold, double spacing = 0);

}  // namespace vxt::skins
