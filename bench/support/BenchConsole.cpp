/*
 * Starts a virtual console through its command line program and points this process's environment
 * at its files; a failed step returns early and leaves running() false.
 */
#include "bench/support/BenchConsole.h"

#include <cstdlib>
#include <string>

#include "virtual-console/ConsoleClient.h"

namespace vxt::bench {

BenchConsole::BenchConsole(const char* consoleProgram) {
  if (!runtime_.made()) return;
  root_ = runtime_.path() / "console";
  ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  std::string start = std::string(consoleProgram) + " start --root " + root_.string() + " >/dev/null";
  if (std::system(start.c_str()) != 0) return;
  ::setenv("VXT_DEVICE_ROOT", root_.c_str(), 1);
  ::setenv("VXT_REGISTRY_MACHINE", (root_ / "system.reg").c_str(), 1);
  ::setenv("VXT_REGISTRY_USER", (root_ / "user.reg").c_str(), 1);
  // As `vxt-console env` prints it: the console's sound card through its plugins.
  ::setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + (root_ / "asound.conf").string()).c_str(), 1);
  running_ = true;
}

BenchConsole::~BenchConsole() {
  // Sent while the runtime folder still exists: the members, runtime_ among them, are destroyed
  // after this body.
  if (running_) console::sendConsoleCommand(controlSocket(), {"stop"});
}

}  // namespace vxt::bench
