// What the public header promises a client: result codes with their values, their
// success test and their texts through the shared library.
#include "api/vxtapi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The codes are plain int constants: a C++ switch over a VXTRESULT takes them.
bool isSuccess(VXTRESULT r) {
  switch (r) {
    case VXT_OK:
    case VXT_OK_NO_DEVICE:
    case VXT_S_ALREADY_OPEN:
      return true;
    default:
      return false;
  }
}

#if VXT_E_TIMEOUT >= 0 || VXT_S_ALREADY_OPEN <= 0 || !VXTAPI_VERSION_AT_LEAST(1, 0, 0) || \
    VXTAPI_VERSION_AT_LEAST(VXTAPI_VERSION_MAJOR, VXTAPI_VERSION_MINOR, VXTAPI_VERSION_PATCH + 1)
#error "the header's constants do not work in #if"
#endif

struct CodeCase {
  VXTRESULT code;
  uint32_t bits;
  const char* name;
};

const CodeCase kCodes[] = {
    {VXT_OK, 0, "VXT_OK"},
    {VXT_OK_NO_DEVICE, 1, "VXT_OK_NO_DEVICE"},
    {VXT_S_ALREADY_OPEN, 0x40000001u, "VXT_S_ALREADY_OPEN"},
    {VXT_E_FAIL, 0x80000000u, "VXT_E_FAIL"},
    {VXT_E_INVALIDARG, 0x80000001u, "VXT_E_INVALIDARG"},
    {VXT_E_NO_SLOT, 0x80000002u, "VXT_E_NO_SLOT"},
    {VXT_E_OLD_WINDOWS, 0x80000003u, "VXT_E_OLD_WINDOWS"},
    {VXT_E_NOT_OPEN, 0x80000004u, "VXT_E_NOT_OPEN"},
    {VXT_E_NOT_READY, 0x80000005u, "VXT_E_NOT_READY"},
    {VXT_E_DEVICE, 0x80000006u, "VXT_E_DEVICE"},
    {VXT_E_TIMEOUT, 0xC0000001u, "VXT_E_TIMEOUT"},
};

TEST(Header, ResultCodesKeepTheirValuesSuccessTestsAndTexts) {
  for (const CodeCase& c : kCodes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<uint32_t>(c.code), c.bits);
    EXPECT_EQ(VXT_SUCCEEDED(c.code), isSuccess(c.code));
    EXPECT_EQ(VXT_FAILED(c.code), !isSuccess(c.code));
    const std::string text = VXT_GetResultText(c.code);
    EXPECT_EQ(text.substr(0, text.find(' ')), c.name);
  }
}

TEST(Header, AnUnknownCodeHasAText) {
  for (VXTRESULT r : {2, -1, 0x40000000, static_cast<VXTRESULT>(0x80000007u)})
    EXPECT_STREQ(VXT_GetResultText(r), "unknown result") << r;
}

}  // namespace
