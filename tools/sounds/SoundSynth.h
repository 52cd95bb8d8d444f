#pragma once
#include <cstdint>
#include <random>
#include <vector>

namespace vxt::tools::sounds {

inline constexpr int kRate = 44100;

// A stereo buffer of float samples in -1..1.
struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(double seconds) : left(size_t(seconds * kRate)), right(size_t(seconds * kRate)) {}
  size_t frames() const { return left.size(); }
  void add(size_t frame, float sample, float pan);  // pan -1 (left) .. 1 (right)
  void normalise(float peak);
};

// A second-order filter (the usual audio "cookbook" forms).
class Biquad {
 public:
  static Biquad lowPass(double freq, double q);
  static Biquad bandPass(double freq, double q);
  float process(float x);

 private:
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

class Noise {
 public:
  explicit Noise(uint32_t seed) : rng_(seed) {}
  float white() { return dist_(rng_); }
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

 private:
  std::mt19937 rng_;
  std::uniform_real_distribution<float> dist_{-1.0f, 1.0f};
};

Stereo applause();
Stereo shriek();
Stereo laughter();
Stereo boo();
Stereo explosion();

// 16-bit PCM interleaved little-endian.
std::vector<uint8_t> toPcm16(const Stereo& sound);

}  // namespace vxt::tools::sounds
