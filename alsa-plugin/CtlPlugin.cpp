// The console's mixer controls as an ALSA control device: the values live in the
// console, reached over its control socket; changes made by anyone arrive on a
// watch connection, whose descriptor is the device's poll descriptor.
#include <alsa/asoundlib.h>
#include <alsa/control_external.h>
#include <alsa/sound/tlv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "alsa-plugin/PluginConfig.h"
#include "platform/sockets/PacketSocket.h"
#include "virtual-console/ConsoleAudioElements.h"
#include "virtual-console/ConsoleAudioProtocol.h"

namespace {

using namespace vxt::console;
using vxt::platform::UniqueFd;

constexpr int kReplyTimeoutMs = 1000;
constexpr size_t kMaxPacket = 256;

// Owned by the unique_ptr in openCard until ALSA accepts it, then by the handle, whose close
// callback deletes it. ALSA is given a pointer to ext and ext.private_data points back here, so a
// Card must not move. The two connections keep change notices from being taken for replies to
// requests.
struct Card {
  snd_ctl_ext_t ext{};
  UniqueFd requests;
  UniqueFd watch;
  // Set by readEvent when the watch connection ends or fails, and not cleared again; ask() then
  // gives up without touching the socket.
  bool gone = false;
  // Doubles as the index of the next element that readEvent reports as removed.
  size_t removalsReported = 0;
};

Card* cardOf(snd_ctl_ext_t* ext) { return static_cast<Card*>(ext->private_data); }

// A key is an index into consoleAudioElements(). SND_CTL_EXT_KEY_NOT_FOUND is the largest key
// value, so it gives null here like any other key out of range.
const AudioElement* element(snd_ctl_ext_key_t key) {
  const auto& all = consoleAudioElements();
  return key < all.size() ? &all[key] : nullptr;
}

void fillId(snd_ctl_elem_id_t* id, size_t index) {
  // ALSA counts numids from 1 and takes 0 as unset, hence the shift: index 0 becomes numid 1,
  // which findElem turns back into key 0.
  snd_ctl_elem_id_set_numid(id, static_cast<unsigned>(index + 1));
  snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
  snd_ctl_elem_id_set_name(id, consoleAudioElements()[index].name);
  snd_ctl_elem_id_set_index(id, 0);
}

// One request and its reply; a console that went away is a card that went away.
std::vector<uint8_t> ask(Card* card, const std::vector<uint8_t>& request) {
  // Each way to fail ends in an empty reply, which failure() turns into -ENODEV.
  if (card->gone) return {};
  std::error_code ec;
  if (vxt::platform::sendPacket(card->requests.get(), request, kReplyTimeoutMs)) return {};
  std::vector<uint8_t> reply = vxt::platform::receivePacket(card->requests.get(), kMaxPacket, kReplyTimeoutMs, ec);
  if (ec || reply.empty()) return {};
  return reply;
}

// A refusal is five bytes, the tag and a 32-bit code, handed to ALSA as it stands. The console
// must therefore send it already negative: 0xFFFFFFEA comes back as -22, which is -EINVAL. Any
// other shape, the empty reply included, counts as a lost device.
int failure(const std::vector<uint8_t>& reply) {
  if (reply.size() == 5 && reply[0] == audio::kFailed) return static_cast<int>(audio::get32(reply, 1));
  return -ENODEV;
}

// Fills one long for each channel, so the caller's array must hold e->channels of them; it is left
// untouched on an error.
int readValues(Card* card, snd_ctl_ext_key_t key, long* values) {
  const AudioElement* e = element(key);
  if (!e) return -EINVAL;
  // The key travels as a single byte, here, in kSet and in the change notices, so the element
  // table must stay within 256 entries.
  std::vector<uint8_t> reply = ask(card, {audio::kGet, static_cast<uint8_t>(key)});
  // One tag byte and four bytes per channel: a stereo element needs exactly 9 bytes, with its
  // second value at offset 5. The cast through int32_t below keeps the sign when long is 64 bits
  // wide.
  if (reply.size() != 1 + 4 * e->channels || reply[0] != audio::kValues) return failure(reply);
  for (uint32_t ch = 0; ch < e->channels; ++ch) values[ch] = static_cast<int32_t>(audio::get32(reply, 1 + 4 * ch));
  return 0;
}

int writeValues(Card* card, snd_ctl_ext_key_t key, const long* values) {
  const AudioElement* e = element(key);
  if (!e) return -EINVAL;
  std::vector<uint8_t> request{audio::kSet, static_cast<uint8_t>(key)};
  for (uint32_t ch = 0; ch < e->channels; ++ch) audio::put32(request, static_cast<uint32_t>(values[ch]));
  std::vector<uint8_t> reply = ask(card, request);
  if (reply.size() != 2 || reply[0] != audio::kDone) return failure(reply);
  // ALSA expects 0 from a write that changed nothing and a positive number from one that did; the
  // console's second byte supplies this answer.
  return reply[1];
}

int elemCount(snd_ctl_ext_t*) { return static_cast<int>(consoleAudioElements().size()); }

int elemList(snd_ctl_ext_t*, unsigned int offset, snd_ctl_elem_id_t* id) {
  if (offset >= consoleAudioElements().size()) return -EINVAL;
  fillId(id, offset);
  return 0;
}

snd_ctl_ext_key_t findElem(snd_ctl_ext_t*, const snd_ctl_elem_id_t* id) {
  unsigned numid = snd_ctl_elem_id_get_numid(id);
  // A numid, when given, decides alone and the name is not looked at. Only an id without one is
  // searched by name, and then just among mixer elements of index 0, the only kind fillId hands
  // out.
  if (numid > 0) return numid <= consoleAudioElements().size() ? numid - 1 : SND_CTL_EXT_KEY_NOT_FOUND;
  if (snd_ctl_elem_id_get_interface(id) != SND_CTL_ELEM_IFACE_MIXER || snd_ctl_elem_id_get_index(id) != 0)
    return SND_CTL_EXT_KEY_NOT_FOUND;
  auto index = findAudioElement(snd_ctl_elem_id_get_name(id));
  return index ? *index : SND_CTL_EXT_KEY_NOT_FOUND;
}

int getAttribute(snd_ctl_ext_t*, snd_ctl_ext_key_t key, int* type, unsigned int* access, unsigned int* count) {
  const AudioElement* e = element(key);
  if (!e) return -EINVAL;
  *access = SND_CTL_EXT_ACCESS_READWRITE;
  switch (e->kind) {
    case ElementKind::Volume:
      *type = SND_CTL_ELEM_TYPE_INTEGER;
      *access |= SND_CTL_EXT_ACCESS_TLV_READ | SND_CTL_EXT_ACCESS_TLV_CALLBACK;
      break;
    case ElementKind::Switch:
      *type = SND_CTL_ELEM_TYPE_BOOLEAN;
      break;
    case ElementKind::Enumerated:
      *type = SND_CTL_ELEM_TYPE_ENUMERATED;
      break;
  }
  *count = e->channels;
  return 0;
}

// All volumes share one range, so the key is not consulted.
int getIntegerInfo(snd_ctl_ext_t*, snd_ctl_ext_key_t, long* min, long* max, long* step) {
  *min = 0;
  *max = kVolumeSteps;
  *step = 1;
  return 0;
}

int getEnumeratedInfo(snd_ctl_ext_t*, snd_ctl_ext_key_t key, unsigned int* items) {
  const AudioElement* e = element(key);
  if (!e) return -EINVAL;
  *items = static_cast<unsigned>(e->items.size());
  return 0;
}

int getEnumeratedName(snd_ctl_ext_t*, snd_ctl_ext_key_t key, unsigned int item, char* name, size_t maxLength) {
  const AudioElement* e = element(key);
  if (!e || item >= e->items.size()) return -EINVAL;
  std::snprintf(name, maxLength, "%s", e->items[item]);
  return 0;
}

int readInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) { return readValues(cardOf(ext), key, value); }

int writeInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
  return writeValues(cardOf(ext), key, value);
}

int readEnumerated(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned int* items) {
  // One long is enough only while enumerated elements have a single channel, because readValues
  // stores one value per channel. writeEnumerated relies on the same rule.
  long value = 0;
  int err = readValues(cardOf(ext), key, &value);
  if (err == 0) *items = static_cast<unsigned>(value);
  return err;
}

int writeEnumerated(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned int* items) {
  long value = static_cast<long>(items[0]);
  return writeValues(cardOf(ext), key, &value);
}

// There is nothing to switch on: openCard has already asked for notices on the watch connection,
// whether or not a program subscribes.
void subscribeEvents(snd_ctl_ext_t*, int) {}

// Changes as they come; when the console goes away, every element is removed once,
// as a vanished card's are, and the device fails from then on.
int readEvent(snd_ctl_ext_t* ext, snd_ctl_elem_id_t* id, unsigned int* mask) {
  Card* card = cardOf(ext);
  while (!card->gone) {
    std::error_code ec;
    // A zero timeout makes this a check for a waiting packet; with none there, the answer is
    // -EAGAIN and the caller polls again.
    std::vector<uint8_t> packet = vxt::platform::receivePacket(card->watch.get(), kMaxPacket, 0, ec);
    if (ec == std::errc::timed_out) return -EAGAIN;
    if (ec || packet.empty()) {
      card->gone = true;
      break;
    }
    // Packets of another shape, or naming an element that does not exist, are skipped and the loop
    // reads the next one.
    if (packet.size() == 2 && packet[0] == audio::kChanged && element(packet[1])) {
      fillId(id, packet[1]);
      *mask = SND_CTL_EVENT_MASK_VALUE;
      return 1;
    }
  }
  // With three elements, three calls report the removal of numids 1, 2 and 3, and the fourth
  // returns -ENODEV.
  if (card->removalsReported >= consoleAudioElements().size()) return -ENODEV;
  fillId(id, card->removalsReported++);
  *mask = SND_CTL_EVENT_MASK_REMOVE;
  return 1;
}

int tlv(snd_ctl_ext_t*, snd_ctl_ext_key_t key, int opFlag, unsigned int, unsigned int* data, unsigned int size) {
  const AudioElement* e = element(key);
  if (!e || e->kind != ElementKind::Volume || opFlag != 0) return -ENXIO;  // 0: a read
  // A TLV record: the type, the payload length in bytes (two words), then the dB values of the
  // lowest and highest volume in hundredths of a dB. Negative values keep their bit pattern in the
  // unsigned words.
  const unsigned int scale[] = {SNDRV_CTL_TLVT_DB_MINMAX, 2 * sizeof(unsigned int),
                                static_cast<unsigned>(kVolumeMinCentiDb), static_cast<unsigned>(kVolumeMaxCentiDb)};
  if (size < sizeof scale) return -ENOMEM;
  std::memcpy(data, scale, sizeof scale);
  return 0;
}

// ext lies inside the Card, so it is gone too once this returns.
void closeCard(snd_ctl_ext_t* ext) { delete cardOf(ext); }

// ext.callback keeps a pointer to this table, so it must outlive every open card. Callbacks not
// assigned here stay null.
const snd_ctl_ext_callback_t kCallbacks = [] {
  snd_ctl_ext_callback_t c{};
  c.close = closeCard;
  c.elem_count = elemCount;
  c.elem_list = elemList;
  c.find_elem = findElem;
  c.get_attribute = getAttribute;
  c.get_integer_info = getIntegerInfo;
  c.get_enumerated_info = getEnumeratedInfo;
  c.get_enumerated_name = getEnumeratedName;
  c.read_integer = readInteger;
  c.read_enumerated = readEnumerated;
  c.write_integer = writeInteger;
  c.write_enumerated = writeEnumerated;
  c.subscribe_events = subscribeEvents;
  c.read_event = readEvent;
  return c;
}();

int openCard(snd_ctl_t** handle, const char* name, snd_config_t* conf, int mode) {
  vxt::alsa::PluginConfig config;
  if (int err = vxt::alsa::readPluginConfig(conf, config); err < 0) return err;
  auto card = std::make_unique<Card>();
  int err = vxt::alsa::connectToConsole(config.socket, card->requests);
  if (err == 0) err = vxt::alsa::connectToConsole(config.socket, card->watch);
  if (err < 0) return err;
  if (vxt::platform::sendPacket(card->watch.get(), std::vector<uint8_t>{audio::kWatch}, kReplyTimeoutMs))
    return -ENODEV;
  snd_ctl_ext_t& ext = card->ext;
  ext.version = SND_CTL_EXT_VERSION;
  ext.card_idx = config.card;
  std::snprintf(ext.id, sizeof ext.id, "%s", config.id.c_str());
  std::snprintf(ext.driver, sizeof ext.driver, "USB-Audio");
  std::snprintf(ext.name, sizeof ext.name, "%s", config.name.c_str());
  std::snprintf(ext.longname, sizeof ext.longname, "%s", config.name.c_str());
  std::snprintf(ext.mixername, sizeof ext.mixername, "USB Mixer");
  // Only the watch descriptor is polled, so a wake-up means a change or a lost console and not the
  // reply to a request.
  ext.poll_fd = card->watch.get();
  ext.callback = &kCallbacks;
  ext.tlv.c = tlv;
  ext.private_data = card.get();
  err = snd_ctl_ext_create(&ext, name, mode);
  if (err < 0) return err;
  *handle = ext.handle;
  // From here closeCard frees the card. Before this point each early return leaves that to the
  // unique_ptr.
  card.release();
  return 0;
}

}  // namespace

extern "C" {
// The macro defines the entry point that alsa-lib looks up by the plugin's type name, so it must
// stay exported even when the build hides symbols by default.
__attribute__((visibility("default"))) SND_CTL_PLUGIN_DEFINE_FUNC(vxtconsole) {
  (void)root;
  return openCard(handlep, name, conf, mode);
}
__attribute__((visibility("default"))) SND_CTL_PLUGIN_SYMBOL(vxtconsole);
}
