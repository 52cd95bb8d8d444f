#include "virtual-console/sound/VoiceAttenuation.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vxt::console {

namespace {

constexpr size_t kBins = VoiceAttenuation::kFrame / 2 + 1;
// A square-root Hann window on both sides: at a quarter-frame hop the squared
// windows sum to 2, hence the output scale.
constexpr float kOverlapScale = 0.5f;

}  // namespace

struct VoiceAttenuation::Fft {
  Fft() {
    forward = fftwf_plan_dft_r2c_1d(static_cast<int>(kFrame), time.data(),
                                    reinterpret_cast<fftwf_complex*>(left.data()), FFTW_ESTIMATE | FFTW_UNALIGNED);
    inverse = fftwf_plan_dft_c2r_1d(static_cast<int>(kFrame), reinterpret_cast<fftwf_complex*>(left.data()),
                                    time.data(), FFTW_ESTIMATE | FFTW_UNALIGNED);
  }
  ~Fft() {
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
  }
  void toSpectrum(std::vector<std::complex<float>>& into) {
    fftwf_execute_dft_r2c(forward, time.data(), reinterpret_cast<fftwf_complex*>(into.data()));
  }
  void toTime(std::vector<std::complex<float>>& from) {
    fftwf_execute_dft_c2r(inverse, reinterpret_cast<fftwf_complex*>(from.data()), time.data());
  }
  std::vector<float> time = std::vector<float>(kFrame);
  std::vector<std::complex<float>> left = std::vector<std::complex<float>>(kBins);
  std::vector<std::complex<float>> right = std::vector<std::complex<float>>(kBins);
  fftwf_plan forward, inverse;
};

VoiceAttenuation::VoiceAttenuation(double rate)
    : fft_(std::make_unique<Fft>()),
      window_(kFrame),
      bassWeight_(kBins),
      inL_(kFrame),
      inR_(kFrame),
      accL_(kFrame),
      accR_(kFrame),
      outL_(kHop, 0.0f),
      outR_(kHop, 0.0f) {
  for (size_t i = 0; i < kFrame; ++i)
    window_[i] = static_cast<float>(std::sqrt(0.5 - 0.5 * std::cos(2 * M_PI * i / kFrame)));
  for (size_t k = 0; k < kBins; ++k) {
    double hz = k * rate / kFrame;
    bassWeight_[k] = static_cast<float>(std::clamp((hz - kBassKeptHz) / (kBassFadeHz - kBassKeptHz), 0.0, 1.0));
  }
}

VoiceAttenuation::~VoiceAttenuation() = default;

void VoiceAttenuation::reset() {
  for (auto* v : {&inL_, &inR_, &accL_, &accR_}) std::fill(v->begin(), v->end(), 0.0f);
  outL_.assign(kHop, 0.0f);
  outR_.assign(kHop, 0.0f);
  outAt_ = sinceFrame_ = 0;
}

void VoiceAttenuation::process(float* left, float* right, size_t frames) {
  for (size_t i = 0; i < frames; ++i) {
    inL_[kFrame - kHop + sinceFrame_] = left[i];
    inR_[kFrame - kHop + sinceFrame_] = right[i];
    if (++sinceFrame_ == kHop) {
      sinceFrame_ = 0;
      processFrame();
      for (auto* in : {&inL_, &inR_}) std::copy(in->begin() + kHop, in->end(), in->begin());
    }
    left[i] = outL_[outAt_];
    right[i] = outR_[outAt_];
    ++outAt_;
  }
  outL_.erase(outL_.begin(), outL_.begin() + static_cast<long>(outAt_));
  outR_.erase(outR_.begin(), outR_.begin() + static_cast<long>(outAt_));
  outAt_ = 0;
}

// The centre of a bin is what the channels share in phase: their similarity
// 2·Re(L·R*)/(|L|²+|R|²) is 1 for a centred source and 0 for a source on one side.
void VoiceAttenuation::processFrame() {
  Fft& f = *fft_;
  for (size_t i = 0; i < kFrame; ++i) f.time[i] = inL_[i] * window_[i];
  f.toSpectrum(f.left);
  for (size_t i = 0; i < kFrame; ++i) f.time[i] = inR_[i] * window_[i];
  f.toSpectrum(f.right);
  for (size_t k = 0; k < kBins; ++k) {
    std::complex<float> l = f.left[k], r = f.right[k];
    float energy = std::norm(l) + std::norm(r);
    if (energy <= 0.0f) continue;
    float similarity = std::max(0.0f, 2.0f * (l.real() * r.real() + l.imag() * r.imag()) / energy);
    std::complex<float> centre = 0.5f * (l + r) * (similarity * similarity * bassWeight_[k] * amount_);
    f.left[k] = l - centre;
    f.right[k] = r - centre;
  }
  const float scale = kOverlapScale / kFrame;
  for (auto [spectrum, acc] : {std::pair{&f.left, &accL_}, std::pair{&f.right, &accR_}}) {
    f.toTime(*spectrum);
    for (size_t i = 0; i < kFrame; ++i) (*acc)[i] += f.time[i] * window_[i] * scale;
  }
  // The first hop has had every frame that covers it.
  outL_.insert(outL_.end(), accL_.begin(), accL_.begin() + kHop);
  outR_.insert(outR_.end(), accR_.begin(), accR_.begin() + kHop);
  for (auto* acc : {&accL_, &accR_}) {
    std::copy(acc->begin() + kHop, acc->end(), acc->begin());
    std::fill(acc->end() - kHop, acc->end(), 0.0f);
  }
}

}  // namespace vxt::console
