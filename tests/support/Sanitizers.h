#pragma once

namespace vxt::test {

// Whether this build runs under AddressSanitizer, whose shadow memory cannot live under an
// address-space limit: the tests that set one skip there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace vxt::test
