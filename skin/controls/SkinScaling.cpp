/*
 * Makes Qt round fractional screen scale factors to whole numbers, process-wide.
 */
#include "skin/controls/SkinScaling.h"

#include <QGuiApplication>

namespace vxt::skin {

void UseWholeSkinScaleFactors() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

}  // namespace vxt::skin
