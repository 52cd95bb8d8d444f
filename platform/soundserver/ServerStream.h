#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vxt::platform {

// A blocking stream of interleaved 32-bit float samples to the sound server's
// default sink or from its default source (PulseAudio, or PipeWire through its
// PulseAudio interface), with the latency asked for. One thread uses it.
class ServerStream {
 public:
  enum class Direction { Playback, Capture };

  // Null, with *why set, when no server takes the stream.
  static std::unique_ptr<ServerStream> open(Direction direction, const std::string& name, uint32_t rate,
                                            uint16_t channels, uint32_t latencyUs, std::string& why);
  ~ServerStream();
  ServerStream(const ServerStream&) = delete;
  ServerStream& operator=(const ServerStream&) = delete;

  // Waits until the server took (or gave) all of it; false, with *why, when the
  // server went away.
  bool write(std::span<const float> samples, std::string& why);
  bool read(std::span<float> samples, std::string& why);
  // Playback: how long a sample written now waits before it is heard.
  uint64_t latencyUs() const;

 private:
  struct Handle;
  explicit ServerStream(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

}  // namespace vxt::platform
