/*
 * Renders a WAV file, with an optional microphone file, through the sound chain as the console is
 * set at that moment. renderFiles() reads and checks the inputs, combines the effect processor's
 * snapshot with the running console's mixer, and has render() and wavText() build the whole result
 * in memory. Only then is the output file replaced, so an earlier failure leaves it untouched. A
 * failure returns 1 with its reason in error.
 */
#include "virtual-console/sound/RenderCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

#include "api/WavFile.h"
#include "platform/files/FileContents.h"
#include "virtual-console/ConsoleAudioElements.h"
#include "virtual-console/ConsoleClient.h"
#include "virtual-console/ConsoleTree.h"
#include "virtual-console/sound/PcmFrames.h"
#include "virtual-console/sound/SoundChain.h"

namespace vxt::console {

namespace {

constexpr size_t kBlock = 1024;

// Both channels have the same length; appendStereo() fills both from a mono file.
struct Planar {
  std::vector<float> left, right;
  uint32_t rate = 0;
};

std::optional<Planar> readPcm(const std::filesystem::path& path, std::string& error) {
  std::optional<api::WavSound> w = api::readWavFile(path);
  if (!w) {
    error = path.string() + ": not a WAV file this can read (canonical 44-byte header, PCM, at most " +
            std::to_string(api::kMaxWavSampleBytes >> 20) + " MiB of samples)";
    return std::nullopt;
  }
  const auto& f = w->format;
  if (f.formatTag != 1 || (f.bitsPerSample != 8 && f.bitsPerSample != 16) || f.channels < 1 || f.channels > 2 ||
      f.samplesPerSecond < 8000 || f.samplesPerSecond > 192000) {
    error = path.string() + ": only 8- or 16-bit PCM, mono or stereo, 8000 to 192000 Hz";
    return std::nullopt;
  }
  Planar p;
  p.rate = f.samplesPerSecond;
  appendStereo(f, w->data, p.left, p.right);
  return p;
}

// The running console's element values, by name into the elements' order; empty
// when none runs.
std::vector<std::vector<long>> runningMixer(const ConsoleTree& tree) {
  std::optional<ConsoleReply> reply = sendConsoleCommand(tree.controlSocket(), {"state"}, 1000);
  if (!reply || !reply->ok) return {};
  QJsonObject mixer = QJsonDocument::fromJson(QByteArray::fromStdString(reply->text)).object()["mixer"].toObject();
  std::vector<std::vector<long>> values;
  for (const AudioElement& e : consoleAudioElements()) {
    std::vector<long> v;
    for (const auto& x : mixer[e.name].toArray()) v.push_back(static_cast<long>(x.toInteger()));
    // Broken JSON or a missing element ends up here as an empty array. The whole result is given
    // up, because values are matched by position and a gap would shift all later ones.
    if (v.size() != e.channels) return {};
    values.push_back(std::move(v));
  }
  return values;
}

std::string wavText(const Planar& p) {
  // Four bytes a frame: two channels of 16 bits.
  const uint32_t bytes = static_cast<uint32_t>(p.left.size() * 4);
  api::WavFormat f{1, 2, p.rate, p.rate * 4, 4, 16};
  auto header = api::makeWavHeader(f, bytes);
  std::string text(header.begin(), header.end());
  text.reserve(text.size() + bytes);
  for (size_t i = 0; i < p.left.size(); ++i) {
    for (float x : {p.left[i], p.right[i]}) {
      // The upper limit is one step below 1, since 1.0 would scale to 32768, which does not fit 16
      // bits; it becomes 32767, while -1.0 gives -32768.
      auto v = static_cast<int16_t>(std::lround(std::clamp(x, -1.0f, 32767.0f / 32768.0f) * 32768.0f));
      text.push_back(static_cast<char>(v & 0xFF));
      text.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
  }
  return text;
}

// The chain's latency is run out at the end and cut from the start, so the result
// lines up with the input.
Planar render(const SoundSettings& settings, Planar music, std::optional<Planar> mic) {
  SoundChain chain(music.rate);
  // The longer input sets the length. With 48,000 frames and a lead of 2,400, the chain processes
  // 50,400 and the first 2,400 are cut off again.
  const size_t length = std::max(music.left.size(), mic ? mic->left.size() : 0), lead = chain.latency(settings);
  // Resizing adds silence, both to bring shorter music up to the microphone's length and to push
  // the last frames out of the chain.
  music.left.resize(length + lead);
  music.right.resize(length + lead);
  std::vector<float> voice(length + lead);
  if (mic)
    for (size_t i = 0; i < mic->left.size(); ++i) voice[i] = 0.5f * (mic->left[i] + mic->right[i]);
  for (size_t at = 0; at < length + lead; at += kBlock) {
    size_t n = std::min(kBlock, length + lead - at);
    chain.process(settings, music.left.data() + at, music.right.data() + at, mic ? voice.data() + at : nullptr, n);
  }
  music.left.erase(music.left.begin(), music.left.begin() + static_cast<long>(lead));
  music.right.erase(music.right.begin(), music.right.begin() + static_cast<long>(lead));
  return music;
}

}  // namespace

int renderFiles(const ConsoleTree& tree, const std::filesystem::path& in, const std::filesystem::path& out,
                const std::optional<std::filesystem::path>& micPath, std::string& error) {
  std::optional<Planar> music = readPcm(in, error);
  if (!music) return 1;
  std::optional<Planar> mic;
  if (micPath) {
    if (!(mic = readPcm(*micPath, error))) return 1;
    // The chain runs at a single rate and nothing here resamples.
    if (mic->rate != music->rate) {
      error = "the microphone file's rate differs from the music's";
      return 1;
    }
  }
  std::error_code ec;
  auto dsp = ConsoleDsp::open(tree.root(), ec);
  if (!dsp) {
    error = "cannot open the effect processor: " + ec.message();
    return 1;
  }
  // Taken once, so changes made on the console during rendering do not reach the file.
  SoundSettings settings = soundSettingsOf(dsp->snapshot(), runningMixer(tree));
  // The assignment is meant: an error code that is set counts as true and leads to the failure
  // branch.
  if ((ec = platform::replaceFileAtomically(out, wavText(render(settings, std::move(*music), std::move(mic))), 0644))) {
    error = out.string() + ": " + ec.message();
    return 1;
  }
  return 0;
}

}  // namespace vxt::console
