// Renders the five sound effects of the console into a folder as PCM WAV files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "api/WavFile.h"
#include "tools/sounds/SoundSynth.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vxt-make-sounds FOLDER\n");
    return 2;
  }
  std::filesystem::path folder = argv[1];
  std::error_code ec;
  // An error is not reported at this point; if the folder is unusable, opening the first file
  // fails and the check in the loop ends the program.
  std::filesystem::create_directories(folder, ec);
  const std::pair<const char*, std::function<vxt::tools::sounds::Stereo()>> effects[] = {
      {"applause.wav", vxt::tools::sounds::applause},
      {"shriek.wav", vxt::tools::sounds::shriek},
      {"laughter.wav", vxt::tools::sounds::laughter},
      {"boo.wav", vxt::tools::sounds::boo},
      {"explosion.wav", vxt::tools::sounds::explosion}};
  // PCM, two channels, 16 bits: a frame takes 4 bytes, so the byte rate is 44100 * 4 = 176400.
  // These numbers must agree with what toPcm16 produces.
  vxt::api::WavFormat format{1, 2, vxt::tools::sounds::kRate, vxt::tools::sounds::kRate * 4, 4, 16};
  for (const auto& [name, make] : effects) {
    std::vector<uint8_t> pcm = vxt::tools::sounds::toPcm16(make());
    // The header holds the data size, so the sound is rendered completely before anything is
    // written.
    auto header = vxt::api::makeWavHeader(format, static_cast<uint32_t>(pcm.size()));
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size()));
    // Stream errors stick, so a failed open shows up here too. Files finished earlier stay in the
    // folder.
    if (!out) {
      std::fprintf(stderr, "vxt-make-sounds: cannot write %s\n", (folder / name).c_str());
      return 1;
    }
  }
  return 0;
}
