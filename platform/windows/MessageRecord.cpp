#include "platform/windows/MessageRecord.h"

#include <algorithm>

namespace vxt::platform {
namespace {

template <typename T>
void put(std::byte* out, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) out[i] = std::byte(uint64_t(value) >> (8 * i) & 0xFF);
}

template <typename T>
T get(const std::byte* in) {
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= uint64_t(in[i]) << (8 * i);
  return T(value);
}

}  // namespace

MessageRecordBytes encodeRecord(const MessageRecord& record) {
  MessageRecordBytes bytes{};
  put(&bytes[0], record.message);
  put(&bytes[4], record.wParam);
  put(&bytes[12], record.lParam);
  put(&bytes[20], record.flags);
  put(&bytes[24], record.sequence);
  return bytes;
}

std::optional<MessageRecord> decodeRecord(std::span<const std::byte> bytes) {
  if (bytes.size() != kMessageRecordSize) return std::nullopt;
  MessageRecord record;
  record.message = get<uint32_t>(&bytes[0]);
  record.wParam = get<uint64_t>(&bytes[4]);
  record.lParam = get<int64_t>(&bytes[12]);
  record.flags = get<uint32_t>(&bytes[20]);
  record.sequence = get<uint32_t>(&bytes[24]);
  return record;
}

std::vector<std::byte> encodeBatch(std::span<const AddressedRecord> records) {
  std::vector<std::byte> bytes(records.size() * kAddressedRecordSize);
  std::byte* out = bytes.data();
  for (const AddressedRecord& r : records) {
    put(out, r.window);
    MessageRecordBytes record = encodeRecord(r.record);
    std::copy(record.begin(), record.end(), out + 4);
    out += kAddressedRecordSize;
  }
  return bytes;
}

std::optional<std::vector<AddressedRecord>> decodeBatch(std::span<const std::byte> bytes) {
  const size_t count = bytes.size() / kAddressedRecordSize;
  if (count == 0 || count > kMaxBatchRecords || bytes.size() % kAddressedRecordSize != 0) return std::nullopt;
  std::vector<AddressedRecord> records(count);
  for (size_t i = 0; i < count; ++i) {
    std::span<const std::byte> one = bytes.subspan(i * kAddressedRecordSize, kAddressedRecordSize);
    records[i].window = get<uint32_t>(one.data());
    records[i].record = *decodeRecord(one.subspan(4));
  }
  return records;
}

}  // namespace vxt::platform
