#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace vxt::console {

class ConsoleTree;

// vxt-console render: the music file (and the microphone file) through the sound
// chain with the effect processor's current items, and the mixer of the running
// console when there is one (else every line at full level), into a 16-bit stereo
// WAV file as long as the longer input. Returns the program's exit status; *error
// says what went wrong.
int renderFiles(const ConsoleTree& tree, const std::filesystem::path& in, const std::filesystem::path& out,
                const std::optional<std::filesystem::path>& mic, std::string& error);

}  // namespace vxt::console
