#include "api/DoublePressFilter.h"

#include "api/ButtonTable.h"

namespace vxt::api {

namespace {

bool isResetCode(uint32_t code) { return code == kResetCode || code == kResetCodeAlt; }

}  // namespace

bool DoublePressFilter::swallows(uint32_t code, uint32_t nowMs) {
  if (!isResetCode(code) || !isResetCode(lastCode_) || nowMs - lastTime_ >= kWindowMs) return false;
  lastCode_ = kNoCode;
  return true;
}

void DoublePressFilter::told(uint32_t code, uint32_t nowMs) {
  lastCode_ = code;
  lastTime_ = nowMs;
}

}  // namespace vxt::api
