/*
 * Turns HidError values into std::error_code, so that HID failures travel in the same type as
 * errno codes: the number is kept and paired with one shared category object, which gives the text
 * on request.
 */
#include "platform/hid/HidError.h"

#include <string>

namespace vxt::platform {

namespace {

class Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "hid"; }
  std::string message(int value) const override {
    // There is no default label: a value outside the enum, such as 0, leaves the switch and gets
    // the general text below.
    switch (static_cast<HidError>(value)) {
      case HidError::TruncatedItem:
        return "report descriptor item is truncated";
      case HidError::PopWithoutPush:
        return "report descriptor pops an empty global stack";
      case HidError::PushTooDeep:
        return "report descriptor pushes too deep";
      case HidError::UnbalancedCollection:
        return "report descriptor collections are unbalanced";
      case HidError::NoCollection:
        return "report descriptor has no collection";
      case HidError::InvalidReportId:
        return "report descriptor has an invalid report id";
      case HidError::ReportTooLong:
        return "report is too long";
      case HidError::DescriptorTooLarge:
        return "report descriptor is too large";
      case HidError::BadHidId:
        return "device has no valid HID_ID";
      case HidError::BadReportId:
        return "report id not used by the device";
    }
    return "hid error";
  }
};

}  // namespace

const std::error_category& hidCategory() {
  // error_code compares categories by address, so every call has to return this same object.
  static const Category category;
  return category;
}

std::error_code make_error_code(HidError error) { return {static_cast<int>(error), hidCategory()}; }

}  // namespace vxt::platform
