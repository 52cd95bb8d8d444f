// vxt-console: plays the karaoke console for every program pointed at it.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/fuse/DeviceFileSystem.h"
#include "platform/process/Daemon.h"
#include "platform/process/ProgramOptions.h"
#include "virtual-console/ButtonNames.h"
#include "virtual-console/ConsoleClient.h"
#include "virtual-console/ConsoleDaemon.h"
#include "virtual-console/ConsoleDsp.h"
#include "virtual-console/ConsoleGadget.h"
#include "virtual-console/ConsoleMixerCommand.h"
#include "virtual-console/ConsoleRoot.h"
#include "virtual-console/ConsoleSetup.h"
#include "virtual-console/sound/RenderCommand.h"

namespace {

using namespace vxt::console;

constexpr const char* kUsage =
    "usage: vxt-console COMMAND [ARGUMENTS] [--root DIR]\n"
    "\n"
    "  start [--foreground] [--sound]  start the virtual console (plugged in); with --sound\n"
    "                        it plays through the sound server with its effects\n"
    "  start --usb [--controller UDC]  start it as a USB device through the kernel's\n"
    "                        gadget framework, on a USB device controller (the first one)\n"
    "  start --usb --gadgetfs  start it as the whole USB device, its mixer beside its buttons,\n"
    "                        through the gadget file system (on the first free controller)\n"
    "  stop                  stop it and remove the device\n"
    "  env [--usb]           print the settings that point a program at it\n"
    "  plug | unplug         plug the console in or pull it out\n"
    "  press NAME|ACTION     press a button (see 'buttons')\n"
    "  hold A|B [alt]        press a hold button and keep it down\n"
    "  release [alt]         release the hold buttons\n"
    "  report HEX...         send one raw input report, such as: report 00 80 08 04\n"
    "  fail-read             make the next read of each program reading the console fail\n"
    "  write-delay MS        make the console take each output report only after MS ms\n"
    "  state [--json]        show the effect processor, reports, sounds and keystrokes\n"
    "  buttons               list the button names\n"
    "  mixer [LINE VALUE...] show the console's mixer, or change lines of it\n"
    "  mixer-lines           list the mixer line names\n"
    "  refuse write|read GROUP ITEM|all   make the effect processor refuse an access\n"
    "  refuse clear          accept every access again\n"
    "  render IN.wav OUT.wav [--mic MIC.wav]  apply the current effects to a file\n"
    "\n"
    "  --help | --version\n"
    "\n"
    "The root defaults to VXT_DEVICE_ROOT, else <runtime folder>/virtual-console.\n";

constexpr vxt::platform::ProgramOption kOptions[] = {{"root", true},   {"json", false},      {"foreground", false},
                                                     {"usb", false},   {"controller", true}, {"gadgetfs", false},
                                                     {"sound", false}, {"mic", true}};

int usageError(const std::string& message) { return vxt::platform::commandLineError("vxt-console", message); }

constexpr long kMaxWriteDelayMs = 60000;

// What is wrong with the arguments of a command the running console carries out, or ""
// when they fit: bad arguments are answered here, with status 2, whether it runs or not.
std::string forwardedArgumentError(const std::vector<std::string>& w) {
  const std::string& cmd = w[0];
  const size_t count = w.size() - 1;
  if (cmd == "press") {
    if (count != 1) return "press takes one button name or action number (vxt-console buttons lists them)";
    if (!findButton(w[1])) return "unknown button: " + w[1] + " (vxt-console buttons lists them)";
  } else if (cmd == "hold") {
    if (count < 1 || count > 2 || w[1].size() != 1 || !findButton("hold-" + w[1]) || (count == 2 && w[2] != "alt"))
      return "hold takes A or B, then optionally alt";
  } else if (cmd == "release") {
    if (count > 1 || (count == 1 && w[1] != "alt")) return "release takes nothing or alt";
  } else if (cmd == "write-delay") {
    if (count != 1 || !vxt::platform::parseWholeNumber(w[1], 0, kMaxWriteDelayMs))
      return "write-delay takes 0 to " + std::to_string(kMaxWriteDelayMs) + " ms";
  } else if (cmd == "report") {
    auto hexByte = [](const std::string& word) {
      return !word.empty() && word.size() <= 2 && word.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    };
    if (count < 2 || count > 64 || !std::all_of(w.begin() + 1, w.end(), hexByte) || std::stoul(w[1], nullptr, 16) != 0)
      return "report takes 2 to 64 hexadecimal bytes, report number 00 first, such as: report 00 80 08 04";
  } else if (count != 0) {
    return cmd + " takes no arguments";
  }
  return "";
}

int notRunning() {
  std::fprintf(stderr, "vxt-console: the virtual console is not running here (start it with: vxt-console start)\n");
  return 1;
}

// Turns a reply into output and an exit status: no reply means no console is running, a refusal
// goes to stderr with the program's name and gives 1, and a success goes to stdout and gives 0.
int printReply(const std::optional<ConsoleReply>& reply) {
  if (!reply) return notRunning();
  std::fprintf(reply->ok ? stdout : stderr, "%s%s\n", reply->ok ? "" : "vxt-console: ", reply->text.c_str());
  return reply->ok ? 0 : 1;
}

// [1, 2, 3] becomes "1 2 3"; an empty array gives an empty string.
std::string joined(const QJsonArray& values) {
  std::string text;
  for (const auto& v : values) text += (text.empty() ? "" : " ") + std::to_string(v.toInteger());
  return text;
}

void printState(const QJsonObject& s) {
  QJsonObject fx = s["effects"].toObject();
  std::printf("plugged in:         %s\n", s["plugged"].toBool() ? "yes" : "no");
  if (s.contains("usbConfigured"))
    std::printf("USB device:         %s, %lld control writes lost\n",
                s["usbConfigured"].toBool() ? "configured by the host" : "not configured",
                static_cast<long long>(s["lostControlWrites"].toInteger()));
  else if (s.contains("usbController"))
    std::printf("USB controller:     %s\n", s["usbController"].toString().toStdString().c_str());
  else
    std::printf("programs reading:   %d\n", s["hidReaders"].toInt());
  std::printf("input reports sent: %lld\n", static_cast<long long>(s["inputReportsSent"].toInteger()));
  std::printf("output reports:     %lld, last: %s\n", static_cast<long long>(s["outputReports"].toInteger()),
              s["lastOutputReport"].toString().toStdString().c_str());
  std::printf("effects group 16:   %s\n", joined(fx["group16"].toArray()).c_str());
  std::printf("effects group 24:   %s\n", joined(fx["group24"].toArray()).c_str());
  std::printf("channel gains:      %s\n", joined(fx["gains"].toArray()).c_str());
  std::printf("mixer elements:\n");
  QJsonObject mixer = s["mixer"].toObject();
  for (auto it = mixer.begin(); it != mixer.end(); ++it)
    std::printf("  %-28s %s\n", it.key().toStdString().c_str(), joined(it.value().toArray()).c_str());
  std::printf("sounds played:\n");
  for (const auto& v : s["sounds"].toArray()) {
    QJsonObject p = v.toObject();
    std::printf("  %d ch %lld Hz %d bit, %lld bytes, crc32 %s, %.2f s%s\n", p["channels"].toInt(),
                static_cast<long long>(p["samplesPerSecond"].toInteger()), p["bitsPerSample"].toInt(),
                static_cast<long long>(p["bytes"].toInteger()), p["crc32"].toString().toStdString().c_str(),
                double(p["endedMs"].toInteger() - p["startedMs"].toInteger()) / 1000,
                p["cutOff"].toBool() ? ", cut off" : "");
  }
  if (s.contains("sound")) {
    QJsonObject heard = s["sound"].toObject();
    std::printf(
        "sound:              %s, %.1f ms from the card to the speakers%s%s\n",
        heard["playing"].toBool() ? "playing" : "not heard", heard["latencyMs"].toDouble(),
        heard["microphone"].toBool() ? ", microphone on" : ", no microphone",
        heard["problem"].toString().isEmpty() ? "" : (" (" + heard["problem"].toString().toStdString() + ")").c_str());
  }
  std::printf("keystrokes:        ");
  for (const auto& v : s["keystrokes"].toArray()) {
    QJsonObject k = v.toObject();
    std::printf(" %s%s", k["key"].toString().toStdString().c_str(), k["down"].toBool() ? "v" : "^");
  }
  std::printf("\n");
  std::printf("keystrokes lost:    %lld (sent before a desktop would have seen the keyboard)\n",
              static_cast<long long>(s["lostKeystrokes"].toInteger()));
}

int start(const ConsoleTree& tree, bool foreground, ConsoleForm form, const std::string& controller, bool sound) {
  if (sendConsoleCommand(tree.controlSocket(), {"ping"}, 1000)) {
    std::printf("vxt-console: already running in %s\n", tree.root().c_str());
    return 0;
  }
  const bool usb = form != ConsoleForm::Virtual;
  std::string why = form == ConsoleForm::UsbGadgetFs ? ConsoleGadget::unavailableReason(kGadgetFsDir)
                    : usb                            ? ""
                                                     : vxt::platform::DeviceFileSystem::unavailableReason();
  if (!why.empty()) {
    std::fprintf(stderr, "vxt-console: cannot start: %s\n", why.c_str());
    return 1;
  }
  if (!usb) vxt::platform::DeviceFileSystem::clearStaleMount(tree.deviceDir());
  std::error_code ec = tree.prepare();
  std::string detail;
  if (!ec) ec = registerDriver(tree, &detail);
  if (!ec && !usb) ec = writeAlsaConfig(tree);
  if (ec) {
    std::fprintf(stderr, "vxt-console: cannot prepare %s: %s %s\n", tree.root().c_str(), ec.message().c_str(),
                 detail.c_str());
    return 1;
  }
  if (!foreground) {
    vxt::platform::DaemonSide side = vxt::platform::daemonize(tree.logFile(), ec);
    if (side == vxt::platform::DaemonSide::Failed) {
      std::fprintf(stderr, "vxt-console: cannot start: %s\n", ec.message().c_str());
      return 1;
    }
    if (side == vxt::platform::DaemonSide::Caller) {
      for (int i = 0; i < 100; ++i) {
        if (sendConsoleCommand(tree.controlSocket(), {"ping"}, 1000)) {
          std::printf("vxt-console: running in %s\n", tree.root().c_str());
          return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      std::fprintf(stderr, "vxt-console: did not start; see %s\n", tree.logFile().c_str());
      return 1;
    }
  }
  ConsoleDaemon daemon(tree, form, controller);
  if ((ec = daemon.start(true, why, sound))) {
    std::fprintf(stderr, "vxt-console: cannot start in %s: %s\n", tree.root().c_str(),
                 why.empty() ? ec.message().c_str() : why.c_str());
    return 1;
  }
  daemon.run();
  return 0;
}

int stop(const ConsoleTree& tree) {
  constexpr int kStopBoundMs = 5000;
  const ConsoleStop s = stopConsole(tree.controlSocket(), kStopBoundMs);
  if (s.outcome == ConsoleStop::Outcome::NotRunning) return notRunning();
  if (s.outcome == ConsoleStop::Outcome::StillRunning) {
    std::fprintf(stderr, "vxt-console: the virtual console (process %ld) has not ended after %d s\n", s.pid,
                 kStopBoundMs / 1000);
    return 1;
  }
  std::printf("stopped\n");
  return 0;
}

// Works on the effect processor's state directly instead of sending a command through the control
// socket. w[0] is the word "refuse" itself, so the arguments start at w[1].
int refuse(const ConsoleTree& tree, const std::vector<std::string>& w) {
  std::error_code ec;
  auto dsp = ConsoleDsp::open(tree.root(), ec);
  if (!dsp) {
    std::fprintf(stderr, "vxt-console: cannot open the effect processor: %s\n", ec.message().c_str());
    return 1;
  }
  // Tested ahead of the word count below, which would reject the two-word form.
  if (w.size() == 2 && w[1] == "clear") {
    dsp->clearRefusals();
    return 0;
  }
  if (w.size() != 4 || (w[1] != "write" && w[1] != "read")) return usageError("refuse write|read GROUP ITEM|all");
  auto group = vxt::platform::parseWholeNumber(w[2], 0, UINT32_MAX);
  if (!group) return usageError("GROUP must be a number");
  // Stays as it is for "all"; a number replaces it. "refuse write 16 3" refuses writes to item 3
  // of group 16, "refuse write 16 all" to the whole group.
  uint32_t item = ConsoleDsp::kAllItems;
  if (w[3] != "all") {
    auto number = vxt::platform::parseWholeNumber(w[3], 0, UINT32_MAX - 1);
    if (!number) return usageError("ITEM must be a number or all");
    item = static_cast<uint32_t>(*number);
  }
  auto access = w[1] == "write" ? ConsoleDsp::Access::Write : ConsoleDsp::Access::Read;
  if (!dsp->refuse(access, static_cast<uint32_t>(*group), item)) {
    std::fprintf(stderr, "vxt-console: too many refusals; use: vxt-console refuse clear\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  auto a = vxt::platform::parseCommandLine(argc, argv, kOptions, kUsage, VXT_FILE_VERSION, &status);
  if (!a) return status;
  if (a->operands.empty()) return usageError("no command");
  const std::string rootOption = a->value("root").value_or("");
  std::error_code ec;
  std::string problem;
  std::filesystem::path root =
      rootOption.empty() ? defaultConsoleRoot(ec, &problem) : std::filesystem::absolute(rootOption, ec);
  if (!problem.empty()) std::fprintf(stderr, "vxt-console: %s\n", problem.c_str());
  if (ec) {
    std::fprintf(stderr, "vxt-console: no folder for the console: %s\n", ec.message().c_str());
    return 1;
  }
  ConsoleTree tree(root);
  const std::vector<std::string>& words = a->operands;
  const std::string& cmd = words[0];
  if (a->has("controller") && !a->has("usb")) return usageError("--controller goes with --usb");
  if (a->has("gadgetfs") && !a->has("usb")) return usageError("--gadgetfs goes with --usb");
  if (a->has("gadgetfs") && a->has("controller"))
    return usageError("--gadgetfs takes the first free controller; --controller cannot choose it");
  if (a->has("sound") && a->has("usb")) return usageError("--sound plays the console's own card; --usb has none");
  if (cmd == "start") {
    const ConsoleForm form = !a->has("usb")       ? ConsoleForm::Virtual
                             : a->has("gadgetfs") ? ConsoleForm::UsbGadgetFs
                                                  : ConsoleForm::UsbHid;
    return start(tree, a->has("foreground"), form, a->value("controller").value_or(""), a->has("sound"));
  }
  if (cmd == "env") {
    auto text = environmentText(tree, !a->has("usb"));
    if (!text) {
      std::fprintf(stderr, "vxt-console: a hive path holding ':' cannot be put in VXT_REGISTRY_MACHINE\n");
      return 1;
    }
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  if (cmd == "buttons") {
    for (const Button& b : allButtons()) std::printf("%-18s action %d\n", b.name, static_cast<int>(b.action));
    return 0;
  }
  if (cmd == "mixer-lines") {
    for (const std::string& name : mixerLineNames()) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (cmd == "refuse") return refuse(tree, words);
  if (cmd == "stop") {
    if (std::string error = forwardedArgumentError(words); !error.empty()) return usageError(error);
    return stop(tree);
  }
  if (cmd == "render") {
    if (words.size() != 3) return usageError("render IN.wav OUT.wav [--mic MIC.wav]");
    std::string error;
    auto mic = a->value("mic");
    int status =
        renderFiles(tree, words[1], words[2], mic ? std::optional<std::filesystem::path>(*mic) : std::nullopt, error);
    if (status) std::fprintf(stderr, "vxt-console: %s\n", error.c_str());
    return status;
  }
  if (cmd == "mixer") {
    std::string out, err;
    pointAtConsole(tree);
    int status = runMixerCommand({words.begin() + 1, words.end()}, out, err);
    std::fputs(out.c_str(), stdout);
    if (!err.empty()) std::fprintf(stderr, "vxt-console: %s\n", err.c_str());
    return status;
  }
  if (cmd == "state") {
    auto reply = sendConsoleCommand(tree.controlSocket(), {"state"});
    if (!reply) return notRunning();
    if (a->has("json")) {
      std::printf("%s\n", reply->text.c_str());
    } else {
      printState(QJsonDocument::fromJson(QByteArray::fromStdString(reply->text)).object());
    }
    return 0;
  }
  static const char* kForwarded[] = {"plug",    "unplug", "press",     "hold",
                                     "release", "report", "fail-read", "write-delay"};
  for (const char* f : kForwarded) {
    if (cmd != f) continue;
    if (std::string error = forwardedArgumentError(words); !error.empty()) return usageError(error);
    return printReply(sendConsoleCommand(tree.controlSocket(), words));
  }
  return usageError("unknown command: " + cmd);
}
