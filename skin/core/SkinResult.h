/*
 * Gives skin library operations a common result type: PX_OK is 0 and each failure has its own
 * value, so callers can compare against a single name. A result does not replace the log, since
 * Parse returns PX_OK even after logging errors about single statements or missing settings.
 */
#pragma once
#include <cstdint>

namespace vxt::skin {

// Result of every skin library operation that can fail: 0 or a code of the 0x18xxxx family.
using PxResult = std::uint32_t;

inline constexpr PxResult PX_OK = 0;
// Parse returns this for a script over the size limit.
inline constexpr PxResult PX_E_RESOURCE = 0x180000;
inline constexpr PxResult PX_E_NOT_FOUND = 0x180001;
inline constexpr PxResult PX_E_FILE_NOT_FOUND = 0x180002;
inline constexpr PxResult PX_E_UNEXPECTED_END = 0x180003;
inline constexpr PxResult PX_E_INVALID_ARGUMENT = 0x180007;
// Given when an object name already belongs to another family; the existing object stays
// unchanged.
inline constexpr PxResult PX_E_NAME_REUSED = 0x180010;
inline constexpr PxResult PX_E_VALUE_RANGE = 0x180101;
inline constexpr PxResult PX_E_REPEAT_SETTINGS = 0x180102;
inline constexpr PxResult PX_E_IMAGE_FORMAT = 0x180200;
inline constexpr PxResult PX_E_IMAGE_LOAD = 0x180201;
inline constexpr PxResult PX_E_COLOR_NOT_FOUND = 0x180202;
inline constexpr PxResult PX_E_EMPTY_IMAGE = 0x180203;
inline constexpr PxResult PX_E_BAD_INDEX = 0x180204;
inline constexpr PxResult PX_E_WINDOW_SHAPE = 0x180205;
inline constexpr PxResult PX_E_NO_PIXELS = 0x180206;
inline constexpr PxResult PX_E_BIT_DEPTH = 0x180207;
inline constexpr PxResult PX_E_SKFF_MEMORY = 0x180300;
inline constexpr PxResult PX_E_SKFF_CHECK = 0x180304;
// Dispatch stops at this without trying later families. ReadStatement drops Dispatch's result, so
// Parse goes on with the next statement.
inline constexpr PxResult PX_E_OBJECT_REQUIRED = 0x180401;
inline constexpr PxResult PX_E_UNKNOWN_COMMAND = 0x180402;
inline constexpr PxResult PX_E_PIXEL_MEMORY = 0x180408;
// GetTransparentColor writes the stored colour even when it returns this, so the result has to be
// checked before the colour is used.
inline constexpr PxResult PX_E_NO_TRANSPARENT_COLOR = 0x180411;
inline constexpr PxResult PX_E_NO_OPTIMIZATION_COLOR = 0x180412;
inline constexpr PxResult PX_E_NO_TOOLTIP = 0x180500;
inline constexpr PxResult PX_E_NOT_MEMBER = 0x180700;
inline constexpr PxResult PX_E_CREATE_WINDOW = 0x180801;

}  // namespace vxt::skin
