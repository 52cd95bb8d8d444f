#pragma once
#include <alsa/asoundlib.h>

#include <string>

#include "platform/core/UniqueFd.h"

namespace vxt::alsa {

// What the configuration tells a plugin of the console: the console's socket for
// this device and the card asked for, which must be the console's card.
struct PluginConfig {
  std::string socket;
  int card = 0;
  std::string id;  // the card's id and name, as the kernel shows them
  std::string name;
};

// 0, or a negative errno: -EINVAL for a malformed entry, -ENODEV for a card the
// console does not have.
int readPluginConfig(snd_config_t* conf, PluginConfig& config);

// Connects to the console's socket, whose peer must be this user or root; -ENODEV
// when the console is not there, as for a card that is not plugged in.
int connectToConsole(const std::string& socket, platform::UniqueFd& fd);

}  // namespace vxt::alsa
