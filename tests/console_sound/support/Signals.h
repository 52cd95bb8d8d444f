#pragma once
#include <cstddef>
#include <vector>

namespace vxt::test {

inline constexpr double kRate = 48000.0;

std::vector<float> tone(double hz, double seconds, double amplitude, double rate = kRate);
// Deterministic white noise in -amplitude..amplitude.
std::vector<float> noise(size_t count, double amplitude, unsigned seed = 1);

// The amplitude of the component at hz over samples[from, from + count).
double amplitudeAt(const std::vector<float>& x, double hz, size_t from, size_t count, double rate = kRate);
// The power-weighted mean frequency of the spectrum between lo and hi Hz (a phase
// vocoder's tone wobbles a little about its frequency, so its spectrum's peak
// alone can sit beside it).
double meanFrequency(const std::vector<float>& x, double lo, double hi, size_t from, size_t count, double rate = kRate);
double rms(const std::vector<float>& x, size_t from, size_t count);
double db(double ratio);

}  // namespace vxt::test
