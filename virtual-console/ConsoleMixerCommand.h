#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vxt::console {

// `vxt-console mixer [LINE VALUE...]`: shows the console's mixer, or changes lines
// as any program would, so that the change notifies every program that has it open.
// The mixer is the one this process's environment points at (pointAtConsole).
// Returns the exit status; output and errors go to the given strings.
int runMixerCommand(const std::vector<std::string>& args, std::string& out, std::string& err);

// The LINE names runMixerCommand takes, in its order.
std::vector<std::string> mixerLineNames();

}  // namespace vxt::console
