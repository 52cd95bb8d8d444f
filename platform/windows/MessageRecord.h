#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vxt::platform {

// A window message as its receiver sees it.
struct Message {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// The wire form of one message between processes: a fixed 28-byte little-endian record
// (message u32, wParam u64, lParam i64, flags u32, sequence u32), one per packet.
struct MessageRecord {
  enum Flags : uint32_t {
    kReplyRequested = 1u << 0,  // a send: the receiver answers with a kReply record
    kReply = 1u << 1,           // the answer; lParam carries the handler's result
  };

  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  uint32_t flags = 0;
  uint32_t sequence = 0;  // per connection; a reply repeats the sequence of its request
};

inline constexpr size_t kMessageRecordSize = 28;

// Sequence numbers wrap; of two close ones, this tells which came first.
inline bool sequenceBefore(uint32_t a, uint32_t b) { return int32_t(a - b) < 0; }
using MessageRecordBytes = std::array<std::byte, kMessageRecordSize>;

MessageRecordBytes encodeRecord(const MessageRecord& record);

// Empty unless bytes is exactly one record.
std::optional<MessageRecord> decodeRecord(std::span<const std::byte> bytes);

// One record of a batch, with the window it is for.
struct AddressedRecord {
  uint32_t window = 0;
  MessageRecord record;
};

// A batch: the records a process posts to several windows of another process in one
// packet, each a window handle (u32 little-endian) followed by its record.
inline constexpr size_t kAddressedRecordSize = 4 + kMessageRecordSize;
inline constexpr size_t kMaxBatchRecords = 256;

std::vector<std::byte> encodeBatch(std::span<const AddressedRecord> records);
// Empty unless bytes is a whole number of between 1 and kMaxBatchRecords records.
std::optional<std::vector<AddressedRecord>> decodeBatch(std::span<const std::byte> bytes);

}  // namespace vxt::platform
