#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vxt::console {

// `vxt-console mixer [LINE VALUE...]`: shows the console's mixer, or changes lines
// as any program would, so that the change notifies every program that has it open.
// Returns the exit status; output and errors go to the given strings.
// Every line with its value; empty when the mixer is not there.
std::optional<std::vector<std::pair<std::string, uint32_t>>> readMixerLines(const std::filesystem::path& root);

int runMixerCommand(const std::filesystem::path& root, const std::vector<std::string>& args, std::string& out,
                    std::string& err);

}  // namespace vxt::console
