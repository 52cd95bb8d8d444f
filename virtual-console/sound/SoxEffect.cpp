#include "virtual-console/sound/SoxEffect.h"

#include <sox.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace vxt::console {

namespace {

constexpr size_t kChunk = 4096;
constexpr double kFullScale = 2147483648.0;

void initSox() {
  static std::once_flag once;
  std::call_once(once, [] {
    sox_init();
    sox_get_globals()->verbosity = 0;  // its warnings (a gain that may clip) are ours to judge
  });
}

int32_t toSample(float x) {
  double v = std::nearbyint(static_cast<double>(x) * kFullScale);
  return static_cast<int32_t>(std::clamp(v, -kFullScale, kFullScale - 1));
}

}  // namespace

std::unique_ptr<SoxEffect> SoxEffect::create(const std::string& name, const std::vector<std::string>& args,
                                             double inRate, double outRate, std::string& why) {
  initSox();
  const sox_effect_handler_t* handler = sox_find_effect(name.c_str());
  if (!handler) {
    why = "sox has no effect " + name;
    return nullptr;
  }
  sox_effect_t* e = sox_create_effect(handler);
  // One flow (mono), as a chain would set it: deleting stops each flow and frees its data.
  e->flows = 1;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  e->in_signal = {inRate, 1, 32, 0, nullptr};
  e->out_signal = {outRate, 1, 32, 0, nullptr};
  if (sox_effect_options(e, static_cast<int>(argv.size()), argv.data()) != SOX_SUCCESS ||
      e->handler.start(e) == SOX_EOF) {
    why = "sox refused " + name + " with these arguments";
    sox_delete_effect(e);
    return nullptr;
  }
  return std::unique_ptr<SoxEffect>(new SoxEffect(e));
}

// Deleting stops the effect's flow too.
SoxEffect::~SoxEffect() { sox_delete_effect(effect_); }

void SoxEffect::flow(std::span<const float> in, std::vector<float>& out) {
  in_.resize(in.size());
  std::transform(in.begin(), in.end(), in_.begin(), toSample);
  out_.resize(kChunk);
  size_t at = 0;
  for (;;) {
    size_t taken = in_.size() - at, given = out_.size();
    effect_->handler.flow(effect_, in_.data() + at, out_.data(), &taken, &given);
    at += taken;
    for (size_t i = 0; i < given; ++i) out.push_back(static_cast<float>(out_[i] / kFullScale));
    if (at >= in_.size() && given < out_.size()) return;
    if (taken == 0 && given == 0) return;
  }
}

}  // namespace vxt::console
