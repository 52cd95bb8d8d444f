/*
 * Measures lookups and single-value writes through a registry kept in two files, and the parsing
 * and formatting of hive text. The lookup and write benchmarks each build a fresh fixture, whose
 * user hive grows with the benchmark argument where there is one. The parse and format benchmarks
 * work on generated text instead, and relate their time to its length.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/BenchFolder.h"
#include "platform/registry/Registry.h"

using vxt::platform::Hive;
using vxt::platform::Registry;
using vxt::platform::RegistryHive;
using vxt::platform::RegistryValue;

namespace {

constexpr const char* kProduct = "Software\\Velmora Technologies\\Voxtrel";

// A per-user hive with the product key and `extra` further values, in a fresh folder.
struct Hives {
  // Declared before the registry because its path is needed to construct it. Destruction runs in
  // reverse, so the folder object also outlives the registry.
  vxt::bench::BenchFolder dir;
  Registry registry;
  explicit Hives(int extra) : registry(dir.path() / "user.reg", dir.path() / "system.reg") {
    // The whole hive is filled within one update call, and the empty error code returned at the
    // end means success. Only the user hive is filled.
    registry.update(Hive::User, [&](RegistryHive& hive) {
      for (const char* name : {"cplFullPath", "curSkinPath", "skinPath", "msgPath", "soundApplause", "soundShriek",
                               "soundLaughter", "soundBoo", "soundExplosion", "Package"})
        hive.setValue(kProduct, name, RegistryValue::string(std::string("/usr/share/velmora/") + name));
      hive.setValue(kProduct, "dwEnableMicEffect", RegistryValue::dword(1));
      for (int i = 0; i < extra; ++i)
        hive.setValue("Software\\Other", "value" + std::to_string(i), RegistryValue::dword(uint32_t(i)));
      return std::error_code();
    });
  }
};

void BM_LookupString(benchmark::State& state) {
  Hives hives(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(hives.registry.lookupString(kProduct, "curSkinPath", 260));
}
// 400 000 other values make a hive of about 12 MB: a lookup costs the same once it is parsed.
BENCHMARK(BM_LookupString)->Arg(0)->Arg(1000)->Arg(400000);

void BM_LookupFallsToMachineHive(benchmark::State& state) {
  Hives hives(0);
  // The fixture stores no value of this name, so the search of the user hive ends without a hit.
  for (auto _ : state) benchmark::DoNotOptimize(hives.registry.lookupString(kProduct, "missing"));
}
BENCHMARK(BM_LookupFallsToMachineHive);

void BM_SetValue(benchmark::State& state) {
  Hives hives(int(state.range(0)));
  uint32_t n = 0;
  // The value alternates 1, 0, 1, 0. The first write repeats the 1 from the fixture; each later
  // one changes what is stored.
  for (auto _ : state) hives.registry.setValue(kProduct, "dwEnableMicEffect", RegistryValue::dword(++n & 1));
}
BENCHMARK(BM_SetValue)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// `sections` keys 512 levels deep, each with a value: the deepest hive that parses. Bytes
// per second stay level as the text grows when parsing is linear in its size.
std::string deepHive(int sections) {
  std::string chain;
  // Gives level1 to level511, and the leaf added below is level 512. All sections share this chain
  // and differ only in the leaf, such as leaf0 and leaf1.
  for (int level = 1; level < 512; ++level) chain += "\\level" + std::to_string(level);
  std::string text = "REGEDIT4\n";
  for (int i = 0; i < sections; ++i)
    text += "\n[HKEY_CURRENT_USER" + chain + "\\leaf" + std::to_string(i) + "]\n\"v\"=dword:00000001\n";
  return text;
}

void BM_ParseDeepHive(benchmark::State& state) {
  const std::string text = deepHive(int(state.range(0)));
  for (auto _ : state) {
    // A new hive per iteration, so each parse starts from an empty one.
    RegistryHive hive(Hive::User);
    benchmark::DoNotOptimize(RegistryHive::parse(text, "bench", Hive::User, hive));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseDeepHive)->Arg(8)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_FormatDeepHive(benchmark::State& state) {
  const std::string text = deepHive(int(state.range(0)));
  RegistryHive hive(Hive::User);
  // Parsed once, outside the timed loop. The byte rate below is therefore based on the length of
  // this input text, not on that of the formatted output.
  RegistryHive::parse(text, "bench", Hive::User, hive);
  for (auto _ : state) benchmark::DoNotOptimize(hive.format());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_FormatDeepHive)->Arg(8)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
