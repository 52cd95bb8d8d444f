/*
 * Opens an applet as a shared module, finds its entry by name and turns requests into messages to
 * that entry. load() hands out a host only once the entry is found, so send() calls it without a
 * check. inquire() gathers the answers about one icon, and doubleClick() and stop() hand the lData
 * from them back to the applet.
 */
#include "applet/host/AppletHost.h"

#include <cstring>

#include "platform/modules/ModuleResources.h"

namespace vxt::applet {

namespace {

// A text field of the record, which an applet may have left without a terminator.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
  // strnlen stops at N, so a szName of 32 bytes without a terminator gives 32 characters instead
  // of running on into szInfo.
  return std::string(field, ::strnlen(field, N));
}

}  // namespace

std::unique_ptr<AppletHost> AppletHost::load(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(file, ec);
  if (ec) {
    error = file.string() + ": " + ec.message();
    return nullptr;
  }
  std::string detail;
  auto module = platform::SharedModule::load(path.string(), ec, &detail);
  if (!module) {
    error = detail.empty() ? path.string() + ": " + ec.message() : detail;
    return nullptr;
  }
  auto entry = reinterpret_cast<APPLET_PROC>(module->symbol(CPL_APPLET_ENTRY));
  if (!entry) {
    error = path.string() + ": no " + CPL_APPLET_ENTRY + " entry";
    return nullptr;
  }
  // The constructor is private, which rules out make_unique. The module moves in beside the entry
  // because the entry points into its code.
  return std::unique_ptr<AppletHost>(new AppletHost(path, std::move(module), entry));
}

int32_t AppletHost::send(uint32_t message, intptr_t lParam1, intptr_t lParam2) const {
  return entry_(0, message, lParam1, lParam2);
}

AppletInfo AppletHost::inquire(int32_t applet) const {
  AppletInfo result;
  CPLINFO old{};
  result.inquireResult = send(CPL_INQUIRE, applet, reinterpret_cast<intptr_t>(&old));
  // Zeroed, so an applet that ignores the message leaves dwSize at 0, not 244, and valid() turns
  // the record down.
  NEWCPLINFOA record{};
  result.newInquireResult = send(CPL_NEWINQUIRE, applet, reinterpret_cast<intptr_t>(&record));
  result.size = record.dwSize;
  result.flags = record.dwFlags;
  result.helpContext = record.dwHelpContext;
  result.data = record.lData;
  result.icon = record.hIcon;
  result.name = fieldText(record.szName);
  result.info = fieldText(record.szInfo);
  result.helpFile = fieldText(record.szHelpFile);
  return result;
}

int32_t AppletHost::doubleClick(int32_t applet, const AppletInfo& info) const {
  return send(CPL_DBLCLK, applet, info.data);
}

int32_t AppletHost::stop(int32_t applet, const AppletInfo& info) const { return send(CPL_STOP, applet, info.data); }

std::filesystem::path AppletHost::iconFile(uint32_t icon) const {
  return icon ? platform::iconResourceFile(file_, icon) : std::filesystem::path();
}

}  // namespace vxt::applet
