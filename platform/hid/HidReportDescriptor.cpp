/*
 * Walks a HID report descriptor item by item to find the device's first top-level usage and the
 * byte length of its longest input, output and feature report. parse() lets nextItem() decode each
 * item and passes it on by type: global items change lasting state, a Usage is held for the next
 * main item, and main items use both to add up report bits or follow collection depth. result()
 * turns the totals into lengths once the whole descriptor is read and its collections balance; the
 * first error ends the parse without a result.
 */
#include "platform/hid/HidReportDescriptor.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/hid/HidError.h"

namespace vxt::platform {

namespace {

// The fourth value the two type bits can hold, 3, matches no branch in parse(), so such an item is
// skipped.
enum ItemType : uint8_t { Main = 0, Global = 1, Local = 2 };

enum MainTag : uint8_t { Input = 0x8, Output = 0x9, Collection = 0xA, Feature = 0xB, EndCollection = 0xC };
enum GlobalTag : uint8_t {
  UsagePage = 0x0,
  ReportSize = 0x7,
  ReportId = 0x8,
  ReportCount = 0x9,
  Push = 0xA,
  Pop = 0xB
};
enum LocalTag : uint8_t { Usage = 0x0 };

constexpr uint8_t kLongItemPrefix = 0xFE;
// The caps give lengths as 16-bit values, one byte of which is the report id.
constexpr uint64_t kMaxReportBits = (0xFFFFull - 1) * 8;

struct GlobalState {
  uint32_t usagePage = 0;
  uint32_t reportSize = 0;
  uint32_t reportCount = 0;
  uint32_t reportId = 0;
};

struct Item {
  bool isLong = false;  // long items have no defined tags: skipped
  uint8_t type = 0;
  uint8_t tag = 0;
  uint32_t data = 0;
  std::size_t dataSize = 0;
};

class Parser {
 public:
  std::optional<HidCaps> parse(std::span<const uint8_t> descriptor, std::error_code& ec);

 private:
  // Reads the item at pos_; false when it runs past the end.
  bool nextItem(std::span<const uint8_t> descriptor, Item& item);
  std::error_code mainItem(const Item& item);
  std::error_code globalItem(const Item& item);
  void localItem(const Item& item);
  std::error_code addReportBits(int kind);
  HidCaps result() const;

  std::size_t pos_ = 0;
  GlobalState global_;
  std::vector<GlobalState> stack_;
  std::optional<Item> usage_;  // the last Usage since the previous main item
  int depth_ = 0;
  bool sawCollection_ = false;
  HidCaps caps_;
  // Bits per report, by kind (input, output, feature) and report id.
  std::array<std::array<uint64_t, 256>, 3> bits_{};
  std::array<bool, 3> hasKind_{};
};

bool Parser::nextItem(std::span<const uint8_t> descriptor, Item& item) {
  // Needs pos_ below the size, which the loop in parse() ensures; pos_ then never passes the end,
  // so the unsigned subtractions below cannot wrap.
  const uint8_t prefix = descriptor[pos_++];
  if (prefix == kLongItemPrefix) {
    if (descriptor.size() - pos_ < 2) return false;
    const std::size_t size = descriptor[pos_];
    // Steps over the size byte just read and the long item's tag byte.
    pos_ += 2;
    if (descriptor.size() - pos_ < size) return false;
    pos_ += size;
    item.isLong = true;
    return true;
  }
  static constexpr std::size_t kSizes[] = {0, 1, 2, 4};
  // Size code 3 means four bytes. The bytes 75 08 decode as size 1, type 1 (Global), tag 7
  // (ReportSize), data 8.
  item.dataSize = kSizes[prefix & 3];
  item.type = (prefix >> 2) & 3;
  item.tag = prefix >> 4;
  if (descriptor.size() - pos_ < item.dataSize) return false;
  item.data = 0;
  // Data is little-endian and taken as unsigned: 06 00 FF gives the usage page 0xFF00.
  for (std::size_t i = 0; i < item.dataSize; ++i) item.data |= uint32_t{descriptor[pos_ + i]} << (8 * i);
  pos_ += item.dataSize;
  return true;
}

std::error_code Parser::addReportBits(int kind) {
  // Widened first, since the product of two 32-bit values can need 64 bits.
  const uint64_t added = uint64_t{global_.reportSize} * global_.reportCount;
  uint64_t& total = bits_[kind][global_.reportId];
  // total never exceeds the limit, so subtracting is exact where total + added could wrap.
  if (added > kMaxReportBits - total) return HidError::ReportTooLong;
  total += added;
  hasKind_[kind] = true;
  return {};
}

std::error_code Parser::mainItem(const Item& item) {
  std::error_code ec;
  switch (item.tag) {
    case Input:
      ec = addReportBits(0);
      break;
    case Output:
      ec = addReportBits(1);
      break;
    case Feature:
      ec = addReportBits(2);
      break;
    case Collection:
      // Only the first top-level collection names the device; nested and later ones just count
      // towards the depth.
      if (depth_ == 0 && !sawCollection_) {
        // A 4-byte usage carries its own page; shorter ones use the current Usage Page.
        const bool extended = usage_ && usage_->dataSize == 4;
        // A 4-byte usage 0x000D0004 gives page 0x000D here and usage 0x0004 below.
        caps_.usagePage = static_cast<uint16_t>(extended ? usage_->data >> 16 : global_.usagePage);
        caps_.usage = static_cast<uint16_t>(usage_ ? usage_->data : 0);
      }
      sawCollection_ = true;
      ++depth_;
      break;
    case EndCollection:
      if (depth_ == 0) return HidError::UnbalancedCollection;
      --depth_;
      break;
    default:
      break;  // reserved main items carry no report data
  }
  // Reserved main items end the reach of a Usage too.
  usage_.reset();
  return ec;
}

std::error_code Parser::globalItem(const Item& item) {
  switch (item.tag) {
    case UsagePage:
      global_.usagePage = item.data;
      break;
    case ReportSize:
      global_.reportSize = item.data;
      break;
    case ReportCount:
      global_.reportCount = item.data;
      break;
    case ReportId:
      // Also keeps the id a valid index into the 256 totals of bits_; index 0 collects reports
      // without an id.
      if (item.data == 0 || item.data > 255) return HidError::InvalidReportId;
      global_.reportId = item.data;
      caps_.usesReportIds = true;
      break;
    case Push:
      if (stack_.size() >= kMaxHidPushDepth) return HidError::PushTooDeep;
      stack_.push_back(global_);
      break;
    case Pop:
      if (stack_.empty()) return HidError::PopWithoutPush;
      // Brings back the report id as well, but usesReportIds stays set because it lives in caps_.
      global_ = stack_.back();
      stack_.pop_back();
      break;
    default:
      break;  // logical and physical ranges, units: no bearing on lengths
  }
  return {};
}

void Parser::localItem(const Item& item) {
  if (item.tag == Usage && item.dataSize > 0) usage_ = item;
}

HidCaps Parser::result() const {
  HidCaps caps = caps_;
  uint16_t* lengths[] = {&caps.inputReportByteLength, &caps.outputReportByteLength, &caps.featureReportByteLength};
  for (int kind = 0; kind < 3; ++kind) {
    // A kind with a main item of zero bits still counts and gets length 1.
    if (!hasKind_[kind]) continue;
    // Bits are rounded up to bytes, plus one for the report id, counted even if the device uses
    // none: 12 bits give 3. The limit of 524272 bits gives 65535, the most a uint16_t holds.
    const uint64_t longest = *std::max_element(bits_[kind].begin(), bits_[kind].end());
    *lengths[kind] = static_cast<uint16_t>((longest + 7) / 8 + 1);
  }
  return caps;
}

std::optional<HidCaps> Parser::parse(std::span<const uint8_t> descriptor, std::error_code& ec) {
  while (pos_ < descriptor.size()) {
    Item item;
    if (!nextItem(descriptor, item)) {
      ec = HidError::TruncatedItem;
      return std::nullopt;
    }
    if (item.isLong) continue;
    if (item.type == Main)
      ec = mainItem(item);
    else if (item.type == Global)
      ec = globalItem(item);
    else if (item.type == Local)
      localItem(item);
    if (ec) return std::nullopt;
  }
  // An empty descriptor passes this test and ends as NoCollection.
  if (depth_ != 0)
    ec = HidError::UnbalancedCollection;
  else if (!sawCollection_)
    ec = HidError::NoCollection;
  if (ec) return std::nullopt;
  return result();
}

}  // namespace

std::optional<HidCaps> parseHidReportDescriptor(std::span<const uint8_t> descriptor, std::error_code& ec) {
  // parse() tests ec after each short item, so an old error from the caller would stop it.
  ec.clear();
  Parser parser;
  return parser.parse(descriptor, ec);
}

}  // namespace vxt::platform
