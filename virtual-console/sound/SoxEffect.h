#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

struct sox_effect_t;

namespace vxt::console {

// One of sox's effects on a mono stream of floats, driven block by block: its
// handler is called directly, so it runs inside our real-time loop instead of a
// sox chain reading and writing files.
class SoxEffect {
 public:
  // Null, with *why set, when sox does not know the effect or refuses the arguments.
  static std::unique_ptr<SoxEffect> create(const std::string& name, const std::vector<std::string>& args, double inRate,
                                           double outRate, std::string& why);
  ~SoxEffect();
  SoxEffect(const SoxEffect&) = delete;
  SoxEffect& operator=(const SoxEffect&) = delete;

  // Appends what the effect gives for `in` to `out` (as many samples for the 1:1
  // effects, about in × outRate/inRate for a rate change).
  void flow(std::span<const float> in, std::vector<float>& out);

 private:
  explicit SoxEffect(sox_effect_t* effect) : effect_(effect) {}
  sox_effect_t* effect_;
  std::vector<int32_t> in_, out_;
};

}  // namespace vxt::console
