#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "applet/CplProtocol.h"
#include "platform/modules/SharedModule.h"

namespace vxt::applet {

// What an applet tells about one of its icons.
struct AppletInfo {
  int32_t inquireResult = 0;     // CPL_INQUIRE
  int32_t newInquireResult = 0;  // CPL_NEWINQUIRE
  uint32_t size = 0;             // the record's dwSize, as the applet filled it
  uint32_t flags = 0;
  uint32_t helpContext = 0;
  int32_t data = 0;  // lData, passed back with CPL_DBLCLK and CPL_STOP
  uint32_t icon = 0;
  std::string name, info, helpFile;
  // The record counts when CPL_NEWINQUIRE returned 0 and the size is right.
  bool valid() const { return newInquireResult == 0 && size == CPL_NEWCPLINFO_SIZE; }
};

// One applet file loaded and driven as the Control Panel does. The host has no window
// of its own: the window argument of every message is 0.
class AppletHost {
 public:
  // The file is loaded by its absolute path; null with `error` set when it cannot be
  // loaded or has no CPlApplet entry.
  static std::unique_ptr<AppletHost> load(const std::filesystem::path& file, std::string& error);

  const std::filesystem::path& file() const { return file_; }
  int32_t send(uint32_t message, intptr_t lParam1 = 0, intptr_t lParam2 = 0) const;

  bool init() const { return send(CPL_INIT) != 0; }
  int32_t count() const { return send(CPL_GETCOUNT); }
  AppletInfo inquire(int32_t applet) const;
  int32_t doubleClick(int32_t applet, const AppletInfo& info) const;
  int32_t stop(int32_t applet, const AppletInfo& info) const;
  int32_t exit() const { return send(CPL_EXIT); }

  // The icon file an icon handle of this applet names.
  std::filesystem::path iconFile(uint32_t icon) const;

 private:
  AppletHost(std::filesystem::path file, std::unique_ptr<platform::SharedModule> module, APPLET_PROC entry)
      : file_(std::move(file)), module_(std::move(module)), entry_(entry) {}

  std::filesystem::path file_;
  std::unique_ptr<platform::SharedModule> module_;
  APPLET_PROC entry_;
};

}  // namespace vxt::applet
