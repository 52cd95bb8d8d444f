#pragma once
#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace vxt::console {

// Takes the centre of a stereo image down: in short overlapping spectra, the part
// of each frequency that both channels carry alike (a voice panned to the middle)
// is removed from both by the amount, while what only one side carries stays,
// and so does everything below the crossover (bass and kick drum, mixed centre too).
// The output is the input delayed by latency() frames.
class VoiceAttenuation {
 public:
  static constexpr size_t kFrame = 512;
  static constexpr size_t kHop = kFrame / 4;
  static constexpr double kBassKeptHz = 100.0;  // kept whole below, removed fully above kBassFadeHz
  static constexpr double kBassFadeHz = 200.0;

  explicit VoiceAttenuation(double rate);
  ~VoiceAttenuation();
  VoiceAttenuation(const VoiceAttenuation&) = delete;
  VoiceAttenuation& operator=(const VoiceAttenuation&) = delete;

  // amount 0..100: the centre falls by 20·log10(1 − amount/100) dB.
  void setAmount(int amount) { amount_ = amount / 100.0f; }
  void process(float* left, float* right, size_t frames);
  // Forgets the sound so far, as for a stream that starts now.
  void reset();
  size_t latency() const { return kFrame; }

 private:
  struct Fft;
  void processFrame();

  std::unique_ptr<Fft> fft_;
  float amount_ = 0.0f;
  std::vector<float> window_, bassWeight_;
  std::vector<float> inL_, inR_;    // the last kFrame input samples, the newest hop filling
  std::vector<float> accL_, accR_;  // overlap-add of the frames made so far
  std::vector<float> outL_, outR_;  // finished samples, given out in order
  size_t outAt_ = 0;
  size_t sinceFrame_ = 0;
};

}  // namespace vxt::console
