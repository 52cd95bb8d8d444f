/*
 * Keeps one log on the heap for as long as anyone holds a reference: Acquire makes or reuses it,
 * Release deletes it at zero, and a later Acquire starts again with an empty one. Entries stay in
 * the order reported and reach the dialog through a ParserLogModel.
 */
#include "skin/core/SkinLog.h"

#include "skin/core/ParserLogModel.h"

namespace vxt::skin {

namespace {
CPXSkinLog* sharedLog = nullptr;
}

CPXSkinLog* CPXSkinLog::Acquire() {
  if (!sharedLog) sharedLog = new CPXSkinLog;
  ++sharedLog->references_;
  return sharedLog;
}

void CPXSkinLog::Release() {
  if (--references_ > 0) return;
  // Cleared before the delete, so that the next Acquire makes a new log instead of using a freed
  // one.
  if (sharedLog == this) sharedLog = nullptr;
  delete this;
}

void CPXSkinLog::AddWarning(std::int32_t code, std::string message, std::string extra) {
  Add(kSkinLogWarning, code, std::move(message), std::move(extra));
}

void CPXSkinLog::AddError(std::int32_t code, std::string message, std::string extra) {
  Add(kSkinLogError, code, std::move(message), std::move(extra));
}

void CPXSkinLog::Add(std::int32_t level, std::int32_t code, std::string message, std::string extra) {
  // Warnings and errors count together towards the limit; Clear makes room again.
  if (entries_.size() >= kMaxEntries) return;
  entries_.push_back({level, code, std::move(message), std::move(extra)});
}

void CPXSkinLog::Clear() { entries_.clear(); }

ParserLogResult CPXSkinLog::ShowParserLog(ParserLogDialog& dialog, const std::string& title, bool defaultSkinAvailable,
                                          bool previousSkinAvailable, const std::string& icon) {
  if (entries_.empty()) return ParserLogResult::NoEntries;
  const ParserLogModel model(entries_, defaultSkinAvailable, previousSkinAvailable);
  return dialog.Run(model, title, icon);
}

}  // namespace vxt::skin
