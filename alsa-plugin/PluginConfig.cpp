#include "alsa-plugin/PluginConfig.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/sockets/PacketSocket.h"
#include "virtual-console/ConsoleIdentity.h"

namespace vxt::alsa {

namespace {

// The console's tree holds one sound card, card 0.
constexpr int kConsoleCard = 0;

// Fields that ALSA configurations may carry for any plugin; they are skipped so as not to be
// refused as unknown.
bool isCommonField(const char* id) {
  return std::strcmp(id, "comment") == 0 || std::strcmp(id, "type") == 0 || std::strcmp(id, "hint") == 0;
}

// CARD may be the number or the id, as for any card.
int readCard(snd_config_t* n, int& card) {
  long number = 0;
  const char* text = nullptr;
  if (snd_config_get_integer(n, &number) == 0) {
    card = static_cast<int>(number);
  } else if (snd_config_get_string(n, &text) == 0) {
    if (std::strcmp(text, console::kCardId) == 0) {
      card = kConsoleCard;
    } else {
      char* end = nullptr;
      number = std::strtol(text, &end, 10);
      // The whole text must be a number: "0x" leaves "x" unread and is refused. Empty text needs
      // its own check, since strtol would give 0, a valid card.
      if (*text == '\0' || *end != '\0') return -ENODEV;
      card = static_cast<int>(number);
    }
  } else {
    return -EINVAL;
  }
  return card == kConsoleCard ? 0 : -ENODEV;
}

}  // namespace

int readPluginConfig(snd_config_t* conf, PluginConfig& config) {
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, conf) {
    snd_config_t* n = snd_config_iterator_entry(i);
    const char* id = nullptr;
    if (snd_config_get_id(n, &id) < 0 || isCommonField(id)) continue;
    if (std::strcmp(id, "socket") == 0) {
      const char* text = nullptr;
      if (snd_config_get_string(n, &text) < 0) return -EINVAL;
      config.socket = text;
    } else if (std::strcmp(id, "card") == 0) {
      // A "slave" field is accepted and ignored.
      if (int err = readCard(n, config.card); err < 0) return err;
    } else if (std::strcmp(id, "slave") != 0) {
      SNDERR("vxtconsole: unknown field %s", id);
      return -EINVAL;
    }
  }
  if (config.socket.empty()) {
    SNDERR("vxtconsole: no socket given");
    return -EINVAL;
  }
  config.id = console::kCardId;
  config.name = console::kProductName;
  return 0;
}

int connectToConsole(const std::string& socket, platform::UniqueFd& fd) {
  std::error_code ec;
  fd = platform::connectPacket(socket, ec);
  if (!fd) {
    // A console that is stopped or wedged lets its backlog fill: the connect gave up.
    if (ec == std::errc::timed_out)
      SNDERR("vxtconsole: %s does not take connections (its backlog is full)", socket.c_str());
    return -ENODEV;
  }
  long peer = platform::peerUid(fd.get());
  if (peer != 0 && peer != static_cast<long>(::geteuid())) {
    fd.reset();
    return -EACCES;
  }
  return 0;
}

}  // namespace vxt::alsa
