#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "skin/core/ParserLogDialog.h"
#include "skin/core/SkinLogEntry.h"

namespace vxt::skin {

// The process-wide log that every part of the skin engine reports load problems to.
// Reference-counted with a plain integer: the skin library runs on one thread.
class CPXSkinLog {
 public:
  static constexpr std::size_t kMaxEntries = 512;

  // The shared log, created empty on the first call; every call adds a reference.
  static CPXSkinLog* Acquire();
  // Drops a reference; the last one destroys the log and its entries.
  void Release();

  // Entries beyond kMaxEntries are dropped silently.
  void AddWarning(std::int32_t code, std::string message, std::string extra);
  void AddError(std::int32_t code, std::string message, std::string extra);
  void Clear();
  const std::vector<SkinLogEntry>& Entries() const { return entries_; }

  // Returns NoEntries without showing anything when the log is empty; otherwise shows
  // the entries in the dialog and returns the user's choice. An empty icon selects the
  // system's warning icon.
  ParserLogResult ShowParserLog(ParserLogDialog& dialog, const std::string& title, bool defaultSkinAvailable,
                                bool previousSkinAvailable, const std::string& icon);

  CPXSkinLog(const CPXSkinLog&) = delete;
  CPXSkinLog& operator=(const CPXSkinLog&) = delete;

 private:
  CPXSkinLog() = default;
  ~CPXSkinLog() = default;
  void Add(std::int32_t level, std::int32_t code, std::string message, std::string extra);

  std::vector<SkinLogEntry> entries_;
  int references_ = 0;
};

// Holds a reference to the shared log for the lifetime of a scope.
class SkinLogReference {
 public:
  SkinLogReference() : log_(CPXSkinLog::Acquire()) {}
  ~SkinLogReference() { log_->Release(); }
  SkinLogReference(const SkinLogReference&) = delete;
  SkinLogReference& operator=(const SkinLogReference&) = delete;

  CPXSkinLog& operator*() const { return *log_; }
  CPXSkinLog* operator->() const { return log_; }

 private:
  CPXSkinLog* log_;
};

}  // namespace vxt::skin
