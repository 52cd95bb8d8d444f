/*
 * Makes the test signals and measures what comes back from the effects. tone and noise fill
 * buffers of samples; amplitudeAt and meanFrequency look at a stretch of a buffer through a Hann
 * window, one at a single frequency and the other across a band. No state is kept between calls.
 */
#include "console_sound/support/Signals.h"

#include <fftw3.h>

#include <cmath>
#include <random>

namespace vxt::test {

std::vector<float> tone(double hz, double seconds, double amplitude, double rate) {
  std::vector<float> x(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / rate));
  return x;
}

std::vector<float> noise(size_t count, double amplitude, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-amplitude, amplitude);
  std::vector<float> x(count);
  for (float& v : x) v = static_cast<float>(d(gen));
  return x;
}

// A Hann-windowed single-bin DFT: the window keeps a strong neighbour from leaking in.
double amplitudeAt(const std::vector<float>& x, double hz, size_t from, size_t count, double rate) {
  double re = 0, im = 0, wsum = 0;
  for (size_t i = 0; i < count && from + i < x.size(); ++i) {
    double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / count);
    double phase = 2 * M_PI * hz * i / rate;
    re += w * x[from + i] * std::cos(phase);
    im -= w * x[from + i] * std::sin(phase);
    wsum += w;
  }
  // A sine of amplitude A sums to about A/2 times the window's total, hence the factor 2 and the
  // division; hypot makes its phase irrelevant.
  return 2 * std::hypot(re, im) / wsum;
}

double meanFrequency(const std::vector<float>& x, double lo, double hi, size_t from, size_t count, double rate) {
  std::vector<double> in(count);
  std::vector<fftw_complex> out(count / 2 + 1);
  // Unlike amplitudeAt, this needs from + count to lie within x.
  for (size_t i = 0; i < count; ++i) in[i] = (0.5 - 0.5 * std::cos(2 * M_PI * i / count)) * x[from + i];
  // FFTW_ESTIMATE leaves the input array untouched while planning; a measuring plan would
  // overwrite the samples just filled in.
  fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(count), in.data(), out.data(), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  double weighted = 0, total = 0;
  for (size_t k = 0; k < out.size(); ++k) {
    double hz = k * rate / count;
    if (hz < lo || hz > hi) continue;
    double power = out[k][0] * out[k][0] + out[k][1] * out[k][1];
    weighted += power * hz;
    total += power;
  }
  return total > 0 ? weighted / total : 0.0;
}

double rms(const std::vector<float>& x, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count && i < x.size(); ++i) sum += double(x[i]) * x[i];
  return std::sqrt(sum / count);
}

double db(double ratio) { return 20 * std::log10(ratio); }

}  // namespace vxt::test
