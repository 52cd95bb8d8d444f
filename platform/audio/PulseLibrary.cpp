// The sound server's client library, loaded when a sound is first wanted rather than with
// the program: libpulse brings some twenty libraries of its own (codecs, D-Bus, systemd)
// that every client of the device API would otherwise map and link at its start, the
// control panel on the way to its first window among them, while most never play a sound.
// The functions below stand for libpulse's functions of the same names, which the program
// does not link. Without the library, pa_mainloop_new() returns null, as when it is out of
// memory, and no connection is made; the others are only reached through a main loop.
#include <dlfcn.h>
#include <pulse/pulseaudio.h>

namespace {

void* pulseLibrary() {
  static void* const handle = ::dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
  return handle;
}

// Calls libpulse's function `name`, of the type of its stand-in `Self`; without the
// library, gives the result type's zero.
template <auto Self, typename... Args>
auto forward(const char* name, Args... args) {
  using Function = decltype(Self);
  static const Function real = pulseLibrary() ? reinterpret_cast<Function>(::dlsym(pulseLibrary(), name)) : nullptr;
  using Result = decltype(real(args...));
  if (!real) return Result();
  return real(args...);
}

}  // namespace

pa_mainloop* pa_mainloop_new(void) { return forward<&pa_mainloop_new>("pa_mainloop_new"); }
void pa_mainloop_free(pa_mainloop* m) { forward<&pa_mainloop_free>("pa_mainloop_free", m); }
pa_mainloop_api* pa_mainloop_get_api(pa_mainloop* m) { return forward<&pa_mainloop_get_api>("pa_mainloop_get_api", m); }
int pa_mainloop_prepare(pa_mainloop* m, int timeout) {
  return forward<&pa_mainloop_prepare>("pa_mainloop_prepare", m, timeout);
}
int pa_mainloop_poll(pa_mainloop* m) { return forward<&pa_mainloop_poll>("pa_mainloop_poll", m); }
int pa_mainloop_dispatch(pa_mainloop* m) { return forward<&pa_mainloop_dispatch>("pa_mainloop_dispatch", m); }
void pa_mainloop_wakeup(pa_mainloop* m) { forward<&pa_mainloop_wakeup>("pa_mainloop_wakeup", m); }

pa_context* pa_context_new(pa_mainloop_api* mainloop, const char* name) {
  return forward<&pa_context_new>("pa_context_new", mainloop, name);
}
int pa_context_connect(pa_context* c, const char* server, pa_context_flags_t flags, const pa_spawn_api* api) {
  return forward<&pa_context_connect>("pa_context_connect", c, server, flags, api);
}
void pa_context_disconnect(pa_context* c) { forward<&pa_context_disconnect>("pa_context_disconnect", c); }
void pa_context_unref(pa_context* c) { forward<&pa_context_unref>("pa_context_unref", c); }
pa_context_state_t pa_context_get_state(const pa_context* c) {
  return forward<&pa_context_get_state>("pa_context_get_state", c);
}
pa_operation* pa_context_get_sink_info_list(pa_context* c, pa_sink_info_cb_t cb, void* userdata) {
  return forward<&pa_context_get_sink_info_list>("pa_context_get_sink_info_list", c, cb, userdata);
}

void pa_operation_cancel(pa_operation* o) { forward<&pa_operation_cancel>("pa_operation_cancel", o); }
void pa_operation_unref(pa_operation* o) { forward<&pa_operation_unref>("pa_operation_unref", o); }
pa_operation_state_t pa_operation_get_state(const pa_operation* o) {
  return forward<&pa_operation_get_state>("pa_operation_get_state", o);
}

const char* pa_proplist_gets(const pa_proplist* p, const char* key) {
  return forward<&pa_proplist_gets>("pa_proplist_gets", p, key);
}
int pa_sample_spec_valid(const pa_sample_spec* spec) {
  return forward<&pa_sample_spec_valid>("pa_sample_spec_valid", spec);
}
size_t pa_frame_size(const pa_sample_spec* spec) { return forward<&pa_frame_size>("pa_frame_size", spec); }
size_t pa_usec_to_bytes(pa_usec_t t, const pa_sample_spec* spec) {
  return forward<&pa_usec_to_bytes>("pa_usec_to_bytes", t, spec);
}

pa_stream* pa_stream_new(pa_context* c, const char* name, const pa_sample_spec* ss, const pa_channel_map* map) {
  return forward<&pa_stream_new>("pa_stream_new", c, name, ss, map);
}
int pa_stream_connect_playback(pa_stream* s, const char* dev, const pa_buffer_attr* attr, pa_stream_flags_t flags,
                               const pa_cvolume* volume, pa_stream* sync_stream) {
  return forward<&pa_stream_connect_playback>("pa_stream_connect_playback", s, dev, attr, flags, volume, sync_stream);
}
int pa_stream_disconnect(pa_stream* s) { return forward<&pa_stream_disconnect>("pa_stream_disconnect", s); }
void pa_stream_unref(pa_stream* s) { forward<&pa_stream_unref>("pa_stream_unref", s); }
pa_stream_state_t pa_stream_get_state(const pa_stream* p) {
  return forward<&pa_stream_get_state>("pa_stream_get_state", p);
}
size_t pa_stream_writable_size(const pa_stream* p) {
  return forward<&pa_stream_writable_size>("pa_stream_writable_size", p);
}
int pa_stream_write(pa_stream* p, const void* data, size_t nbytes, pa_free_cb_t free_cb, int64_t offset,
                    pa_seek_mode_t seek) {
  return forward<&pa_stream_write>("pa_stream_write", p, data, nbytes, free_cb, offset, seek);
}
pa_operation* pa_stream_drain(pa_stream* s, pa_stream_success_cb_t cb, void* userdata) {
  return forward<&pa_stream_drain>("pa_stream_drain", s, cb, userdata);
}
pa_operation* pa_stream_flush(pa_stream* s, pa_stream_success_cb_t cb, void* userdata) {
  return forward<&pa_stream_flush>("pa_stream_flush", s, cb, userdata);
}
