/*
 * Sets Qt's process-wide rounding policy, which windows created later all follow.
 */
#include "skin/controls/SkinScaling.h"

#include <QGuiApplication>

namespace vxt {

void UseWholeSkinScaleFactors() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

}  // namespace vxt
