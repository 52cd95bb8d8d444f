#include "platform/soundserver/ServerStream.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace vxt::platform {

struct ServerStream::Handle {
  ~Handle() {
    if (stream) pa_simple_free(stream);
  }
  pa_simple* stream = nullptr;
};

ServerStream::ServerStream(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

ServerStream::~ServerStream() = default;

std::unique_ptr<ServerStream> ServerStream::open(Direction direction, const std::string& name, uint32_t rate,
                                                 uint16_t channels, uint32_t latencyUs, std::string& why) {
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate, static_cast<uint8_t>(channels)};
  const auto bytes = static_cast<uint32_t>(pa_usec_to_bytes(latencyUs, &spec));
  // The simple API asks the server to keep the whole latency within these bounds.
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = direction == Direction::Playback ? bytes : static_cast<uint32_t>(-1);
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = direction == Direction::Capture ? bytes : static_cast<uint32_t>(-1);
  int error = 0;
  auto handle = std::make_unique<Handle>();
  handle->stream =
      pa_simple_new(nullptr, name.c_str(), direction == Direction::Playback ? PA_STREAM_PLAYBACK : PA_STREAM_RECORD,
                    nullptr, name.c_str(), &spec, nullptr, &attr, &error);
  if (!handle->stream) {
    why = std::string("the sound server: ") + pa_strerror(error);
    return nullptr;
  }
  return std::unique_ptr<ServerStream>(new ServerStream(std::move(handle)));
}

bool ServerStream::write(std::span<const float> samples, std::string& why) {
  int error = 0;
  if (pa_simple_write(handle_->stream, samples.data(), samples.size_bytes(), &error) == 0) return true;
  why = std::string("the sound server: ") + pa_strerror(error);
  return false;
}

bool ServerStream::read(std::span<float> samples, std::string& why) {
  int error = 0;
  if (pa_simple_read(handle_->stream, samples.data(), samples.size_bytes(), &error) == 0) return true;
  why = std::string("the sound server: ") + pa_strerror(error);
  return false;
}

uint64_t ServerStream::latencyUs() const {
  int error = 0;
  pa_usec_t us = pa_simple_get_latency(handle_->stream, &error);
  return us == static_cast<pa_usec_t>(-1) ? 0 : us;
}

}  // namespace vxt::platform
