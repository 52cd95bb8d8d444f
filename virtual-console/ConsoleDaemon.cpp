// Index of this file:
// [SECTION] Start: the virtual device folder or a USB form
// [SECTION] Plugging and output reports
// [SECTION] The control socket's commands
// [SECTION] The keystroke sink
// [SECTION] State

#include "virtual-console/ConsoleDaemon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <charconv>
#include <optional>

#include "api/ReportProtocol.h"
#include "platform/core/SystemLog.h"
#include "platform/events/EventLoop.h"
#include "platform/fuse/DeviceFileSystem.h"
#include "platform/hid/HidReportDescriptor.h"
#include "platform/input/KeyboardOutput.h"
#include "platform/sockets/PacketSocket.h"
#include "platform/usb/HidGadget.h"
#include "virtual-console/ButtonNames.h"
#include "virtual-console/ConsoleAudio.h"
#include "virtual-console/ConsoleAudioElements.h"
#include "virtual-console/ConsoleDsp.h"
#include "virtual-console/ConsoleGadget.h"
#include "virtual-console/ConsoleIdentity.h"
#include "virtual-console/ConsoleReportDescriptor.h"
#include "virtual-console/sound/LiveSound.h"

namespace vxt::console {

namespace {

constexpr size_t kMaxPacket = 64 * 1024;
constexpr size_t kKeptKeys = 64;
constexpr size_t kMaxReportBytes = 64;
constexpr int kReplyTimeoutMs = 1000;
constexpr uint32_t kBusUsb = 3;
constexpr mode_t kNodeMode = 0600;
constexpr long kMaxWriteDelayMs = 60000;
constexpr auto kKeyboardPickUp = std::chrono::milliseconds(100);
constexpr const char* kGadgetName = "vxt-console";
constexpr uint16_t kInterruptPacketSize = 8;
// How long a report waits for the host to have taken the one before (usbhid polls the
// interrupt endpoint while a program has the device open).
constexpr auto kHostTakesReport = std::chrono::milliseconds(1000);

// Reads one byte from each word from index first on. Words of one or two digits pass, so 8 and 08
// mean the same, while 0x08, 008 and an empty word make the whole list fail, as does a list with
// no bytes or more than 64.
std::optional<std::vector<uint8_t>> parseHexBytes(const std::vector<std::string>& words, size_t first) {
  std::vector<uint8_t> bytes;
  for (size_t i = first; i < words.size(); ++i) {
    const std::string& w = words[i];
    unsigned value = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value, 16);
    if (ec != std::errc() || end != w.data() + w.size() || value > 0xFF || w.size() > 2) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(value));
  }
  if (bytes.empty() || bytes.size() > kMaxReportBytes) return std::nullopt;
  return bytes;
}

// Drops the fraction of a millisecond.
qint64 epochMs(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

ConsoleDaemon::ConsoleDaemon(ConsoleTree tree, ConsoleForm form, std::string controller)
    : tree_(std::move(tree)), form_(form), controller_(std::move(controller)) {}

ConsoleDaemon::~ConsoleDaemon() {
  if (audio_) audio_->setTap(nullptr);
  sound_.reset();
  unplug();
  devices_.reset();
  gadget_.reset();
  std::error_code ec;
  std::filesystem::remove(tree_.controlSocket(), ec);
  std::filesystem::remove(tree_.keystrokeSink(), ec);
}

// [SECTION] Start: the virtual device folder or a USB form

std::error_code ConsoleDaemon::start(bool plugged, std::string& why, bool sound) {
  platform::copyLogToStandardError();
  std::error_code ec;
  if ((ec = tree_.prepare())) return ec;
  loop_ = platform::EventLoop::create(ec);
  if (!loop_) return ec;
  dsp_ = ConsoleDsp::open(tree_.root(), ec);
  if (!dsp_) return ec;
  if (!(control_ = platform::ListeningSocket::listenAt(tree_.controlSocket(), ec))) return ec;
  // vxt-console stop and state get through even when programs hold every descriptor.
  control_->keepReserve();
  if ((ec = loop_->watchListener(*control_,
                                 [this](platform::ListeningSocket::Accepted c) { serveControl(c.fd.get()); })))
    return ec;
  if (form_ == ConsoleForm::UsbHid) {
    platform::HidGadget::Identity identity{kVendorId,
                                           kProductId,
                                           kDeviceRelease,
                                           kManufacturerName,
                                           kProductName,
                                           kSerialNumber,
                                           {kConsoleReportDescriptor.begin(), kConsoleReportDescriptor.end()},
                                           kInterruptPacketSize};
    gadget_ = platform::HidGadget::create(kGadgetName, identity, why);
    if (!gadget_) return std::make_error_code(std::errc::no_such_device);
  } else if (form_ == ConsoleForm::UsbGadgetFs) {
    if (!controller_.empty()) {
      why = "the gadget file system takes the first free controller; it cannot be chosen";
      return std::make_error_code(std::errc::invalid_argument);
    }
  } else if ((ec = startVirtual(why))) {
    return ec;
  }
  if (sound) {
    sound_ = std::make_unique<LiveSound>(*dsp_);
    audio_->setTap(sound_.get());
  }
  return plugged ? plug(why) : std::error_code{};
}

// The device folder with its hidraw node, the audio function and the keystroke sink.
std::error_code ConsoleDaemon::startVirtual(std::string& why) {
  std::error_code ec;
  devices_ = platform::DeviceFileSystem::mount(tree_.deviceDir(), *loop_, why);
  if (!devices_) return std::make_error_code(std::errc::no_such_device);
  const std::optional<platform::HidCaps> caps = platform::parseHidReportDescriptor(kConsoleReportDescriptor, ec);
  if (!caps) return ec;
  // The caps count the id byte, which a device without numbered reports does not send.
  platform::HidrawNode::Identity identity{{kConsoleReportDescriptor.begin(), kConsoleReportDescriptor.end()},
                                          kBusUsb,
                                          kVendorId,
                                          kProductId,
                                          kHidName,
                                          kHidPhys,
                                          kSerialNumber,
                                          caps->inputReportByteLength - 1u,
                                          caps->outputReportByteLength - 1u};
  hidraw_ = std::make_unique<platform::HidrawNode>(*loop_, std::move(identity),
                                                   [this](const std::vector<uint8_t>& wire) { onOutputReport(wire); });
  audio_ = std::make_unique<ConsoleAudio>(tree_.ctlSocket(), tree_.pcmSocket(), *loop_);
  if (!(keysListener_ = platform::ListeningSocket::listenAt(tree_.keystrokeSink(), ec))) return ec;
  if ((ec = loop_->watchListener(*keysListener_,
                                 [this](platform::ListeningSocket::Accepted c) { addKeyboard(std::move(c.fd)); })))
    return ec;
  devices_->addLink("uinput", tree_.keystrokeSink().lexically_relative(tree_.deviceDir()).string());
  return {};
}

// Needs a successful start(), which creates the loop, and returns once a stop command has ended
// it.
void ConsoleDaemon::run() { loop_->run(); }

// [SECTION] Plugging and output reports

void ConsoleDaemon::onOutputReport(const std::vector<uint8_t>& wire) {
  ++outputReports_;
  lastOutputReport_ = wire;
}

std::error_code ConsoleDaemon::plug(std::string& why) {
  if (plugged_) return {};
  if (gadget_) return plugGadget(why);
  if (form_ == ConsoleForm::UsbGadgetFs) {
    wholeDevice_ = ConsoleGadget::open(kGadgetFsDir, why);
    if (!wholeDevice_) return std::make_error_code(std::errc::no_such_device);
    plugged_ = true;
    return {};
  }
  std::error_code ec;
  // Nodes first, entries last: a program that sees the entry can open the node.
  hidraw_->connect();
  devices_->add("hidraw0", *hidraw_, kNodeMode);
  if ((ec = audio_->plug())) return ec;
  if ((ec = tree_.writeDeviceEntries())) return ec;
  plugged_ = true;
  return {};
}

// Plugging in is binding the gadget: the host enumerates it as it would the hardware.
std::error_code ConsoleDaemon::plugGadget(std::string& why) {
  std::string controller = controller_;
  if (controller.empty()) {
    const std::vector<std::string> controllers = platform::HidGadget::controllers();
    if (controllers.empty()) {
      why = "no USB device controller here (/sys/class/udc is empty: load dummy_hcd, or use a board with one)";
      return std::make_error_code(std::errc::no_such_device);
    }
    controller = controllers.front();
  }
  if (std::error_code ec = gadget_->bind(controller, why)) return ec;
  loop_->watch(gadget_->node(), [this] { readGadgetOutput(); });
  plugged_ = true;
  return {};
}

void ConsoleDaemon::readGadgetOutput() {
  while (auto report = gadget_->readOutputReport()) onOutputReport(*report);
}

void ConsoleDaemon::unplug() {
  if (!plugged_) return;
  plugged_ = false;
  if (wholeDevice_) {
    // The console's count of output reports goes on across plugs, as in the other forms.
    ConsoleGadget::State g = wholeDevice_->state();
    outputReports_ += g.outputReports;
    if (g.outputReports) lastOutputReport_ = g.lastOutputReport;
    wholeDevice_.reset();
    return;
  }
  if (gadget_) {
    loop_->unwatch(gadget_->node());
    gadget_->unbind();
    return;
  }
  // Entries first, so that the device is gone before its node stops answering.
  tree_.removeDeviceEntries();
  audio_->unplug();
  devices_->remove("hidraw0");
  hidraw_->disconnect();
}

// [SECTION] The control socket's commands

void ConsoleDaemon::serveControl(int fd) {
  std::error_code ec;
  std::vector<uint8_t> request = platform::receivePacket(fd, kMaxPacket, kReplyTimeoutMs, ec);
  if (ec) return;
  std::vector<std::string> args;
  std::string word;
  for (uint8_t c : request) {
    if (c == 0) {
      args.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(c);
    }
  }
  bool ok = true;
  std::string reply = handleCommand(args, ok);
  std::vector<uint8_t> packet;
  packet.push_back(ok ? 0 : 1);
  packet.insert(packet.end(), reply.begin(), reply.end());
  platform::sendPacket(fd, packet, kReplyTimeoutMs);
  if (!args.empty() && args[0] == "stop") loop_->stop();
}

std::string ConsoleDaemon::handleCommand(const std::vector<std::string>& args, bool& ok) {
  auto fail = [&](std::string message) {
    ok = false;
    return message;
  };
  if (args.empty()) return fail("no command");
  const std::string& cmd = args[0];
  if (cmd == "ping") return "pong";
  if (cmd == "stop") return "stopped";
  if (cmd == "state") return stateText(true);
  if (cmd == "plug") {
    std::string why;
    std::error_code ec = plug(why);
    return ec ? fail("cannot plug the console in: " + (why.empty() ? ec.message() : why)) : "plugged in";
  }
  if (cmd == "unplug") {
    unplug();
    return "unplugged";
  }
  if (!plugged_) return fail("the console is unplugged");
  if (cmd == "press" && args.size() == 2) {
    const Button* b = findButton(args[1]);
    if (!b) return fail("unknown button: " + args[1] + " (vxt-console buttons lists them)");
    std::string sent = sendCode(b->code, ok);
    if (ok && b->release) sent += "\n" + sendCode(*b->release, ok);
    return sent;
  }
  if (cmd == "hold" && (args.size() == 2 || (args.size() == 3 && args[2] == "alt"))) {
    const Button* b = args[1].size() == 1 ? findButton("hold-" + args[1] + (args.size() == 3 ? "-alt" : "")) : nullptr;
    if (!b) return fail("hold takes A or B");
    return sendCode(b->code, ok);
  }
  if (cmd == "release" && (args.size() == 1 || (args.size() == 2 && args[1] == "alt")))
    return sendCode(args.size() == 2 ? api::kHoldReleaseCodeAlt : api::kHoldReleaseCode, ok);
  if (cmd == "report") {
    auto bytes = parseHexBytes(args, 1);
    if (!bytes || bytes->size() < 2 || (*bytes)[0] != 0)
      return fail("report takes 2 to 64 hexadecimal bytes, report number 00 first, such as: report 00 80 08 04");
    return sendReport(*bytes, ok);
  }
  if (!hidraw_ && (cmd == "fail-read" || cmd == "write-delay"))
    return fail(cmd + " acts on the virtual node only; the USB form's node is the kernel's");
  if (cmd == "fail-read" && args.size() == 1) {
    hidraw_->failNextRead();
    return "the next read of each reader fails";
  }
  if (cmd == "write-delay" && args.size() == 2) {
    char* end = nullptr;
    const long ms = std::strtol(args[1].c_str(), &end, 10);
    if (args[1].empty() || *end || ms < 0 || ms > kMaxWriteDelayMs) return fail("write-delay takes 0 to 60000 ms");
    hidraw_->setWriteDelay(std::chrono::milliseconds(ms));
    return "output reports are taken after " + args[1] + " ms";
  }
  return fail("unknown command: " + cmd);
}

// The report in its Windows form, report number first; the console has no numbered
// reports, so the device sends the rest.
std::string ConsoleDaemon::sendCode(uint32_t code, bool& ok) {
  const std::array<uint8_t, 4> report = api::encodeReport(code);
  return sendReport({report.begin(), report.end()}, ok);
}

std::string ConsoleDaemon::sendReport(const std::vector<uint8_t>& report, bool& ok) {
  if (wholeDevice_) {
    if (!wholeDevice_->sendInputReport({report.begin() + 1, report.end()})) {
      ok = false;
      return "the host is not taking reports; dropped " + reportText(report);
    }
    ++reportsSent_;
    return "sent " + reportText(report) + " to the host";
  }
  if (gadget_) {
    if (std::error_code ec = gadget_->sendReport({report.begin() + 1, report.end()}, kHostTakesReport)) {
      ok = false;
      return "the host did not take " + reportText(report) + ": " + ec.message();
    }
    ++reportsSent_;
    return "sent " + reportText(report) + " to the host";
  }
  const size_t readers = hidraw_->deliver({report.begin() + 1, report.end()});
  ++reportsSent_;
  return "sent " + reportText(report) + " to " + std::to_string(readers) + " reader(s)";
}

// [SECTION] The keystroke sink

void ConsoleDaemon::addKeyboard(platform::UniqueFd conn) {
  int fd = conn.get();
  loop_->watch(fd, [this, fd] { onKeysReadable(fd); });
  keyConnections_.emplace(fd, KeyConnection{std::move(conn), std::chrono::steady_clock::now()});
}

void ConsoleDaemon::onKeysReadable(int fd) {
  std::error_code ec;
  std::vector<uint8_t> packet = platform::receivePacket(fd, kMaxPacket, 0, ec);
  if (ec == std::errc::timed_out) return;
  auto it = keyConnections_.find(fd);
  if (it == keyConnections_.end()) return;
  // The sender has closed or failed; its recorded keystrokes stay in the history.
  if (ec || packet.empty()) {
    loop_->unwatch(fd);
    keyConnections_.erase(it);
    return;
  }
  // A packet of another size is skipped, and the connection stays open.
  if (packet.size() != platform::kKeyPacketSize) return;
  // A desktop picks a new keyboard up a moment after it appeared: keys sent sooner reach no one.
  if (std::chrono::steady_clock::now() - it->second.since < kKeyboardPickUp) {
    ++lostKeys_;
    return;
  }
  // The key code comes low byte first, followed by a byte that is nonzero for down: 41 00 01 is
  // key 0x41 pressed.
  keys_.push_back({static_cast<uint16_t>(packet[0] | packet[1] << 8), packet[2] != 0});
  if (keys_.size() > kKeptKeys) keys_.pop_front();
}

// [SECTION] State

std::string ConsoleDaemon::stateText(bool) const {
  QJsonObject state;
  state["plugged"] = plugged_;
  if (hidraw_) state["hidReaders"] = static_cast<int>(hidraw_->readers());
  if (gadget_) state["usbController"] = QString::fromStdString(gadget_->controller());
  state["inputReportsSent"] = static_cast<qint64>(reportsSent_);
  state["outputReports"] = static_cast<qint64>(outputReports_);
  state["lastOutputReport"] = QString::fromStdString(reportText(lastOutputReport_));
  std::vector<std::vector<long>> values = audio_ ? audio_->values() : std::vector<std::vector<long>>{};
  if (form_ == ConsoleForm::UsbGadgetFs) {
    state["form"] = "gadgetfs";
    ConsoleGadget::State g = wholeDevice_ ? wholeDevice_->state() : ConsoleGadget::State{};
    state["usbConfigured"] = g.configured;
    state["inputReportsTaken"] = static_cast<qint64>(g.inputReportsSent);
    state["inputReportsDropped"] = static_cast<qint64>(g.inputReportsDropped);
    state["lostControlWrites"] = static_cast<qint64>(g.lostWrites);
    state["outputReports"] = static_cast<qint64>(outputReports_ + g.outputReports);
    if (g.outputReports) state["lastOutputReport"] = QString::fromStdString(reportText(g.lastOutputReport));
    values = g.values;
  }

  ConsoleDsp::Snapshot dsp = dsp_->snapshot();
  QJsonArray g16, g24, gains;
  for (int i = 0; i < 5; ++i) g16.append(static_cast<qint64>(dsp.group16[i]));
  for (int i = 0; i < 6; ++i) g24.append(static_cast<qint64>(dsp.group24[i]));
  for (int32_t g : dsp.gains) gains.append(g);
  state["effects"] =
      QJsonObject{{"group16", g16}, {"group24", g24}, {"gains", gains}, {"writes", static_cast<qint64>(dsp.writes)}};

  QJsonObject mixer;
  const auto& elements = consoleAudioElements();
  for (size_t i = 0; i < elements.size() && i < values.size(); ++i) {
    QJsonArray channels;
    for (long v : values[i]) channels.append(static_cast<qint64>(v));
    mixer[elements[i].name] = channels;
  }
  state["mixer"] = mixer;

  QJsonArray plays;
  for (const PlayRecord& p : audio_ ? audio_->plays() : std::deque<PlayRecord>{}) {
    plays.append(QJsonObject{{"formatTag", p.format.formatTag},
                             {"channels", p.format.channels},
                             {"samplesPerSecond", static_cast<qint64>(p.format.samplesPerSecond)},
                             {"bitsPerSample", p.format.bitsPerSample},
                             {"bytes", static_cast<qint64>(p.receivedBytes)},
                             {"crc32", QString::asprintf("%08x", p.checksum)},
                             {"cutOff", p.cutOff},
                             {"startedMs", epochMs(p.started)},
                             {"endedMs", epochMs(p.ended)}});
  }
  state["sounds"] = plays;
  if (sound_) {
    LiveSound::Status heard = sound_->status();
    state["sound"] = QJsonObject{{"playing", heard.playing},
                                 {"microphone", heard.microphone},
                                 {"latencyMs", heard.latencyMs},
                                 {"droppedFrames", static_cast<qint64>(heard.droppedFrames)},
                                 {"problem", QString::fromStdString(heard.problem)}};
  }
  QJsonArray keys;
  for (const KeyRecord& k : keys_)
    keys.append(QJsonObject{{"key", QString::asprintf("0x%02x", k.virtualKey)}, {"down", k.down}});
  state["keystrokes"] = keys;
  state["keyboards"] = static_cast<int>(keyConnections_.size());
  state["lostKeystrokes"] = static_cast<qint64>(lostKeys_);
  return QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace vxt::console
