#include "skin/core/SkinScript.h"

#include <algorithm>
#include <new>

#include "platform/files/FileContents.h"
#include "skin/core/ScriptValues.h"
#include "skin/core/SkinFileName.h"
#include "skin/core/SkinLog.h"
#include "skin/core/SkinLogText.h"

namespace vxt::skin {

namespace {

struct Statement {
  std::string object;
  std::string command;
  std::string argument;
};

// object.command = argument: the left side ends at the first "=", the argument at the
// second; object and command lose their spaces and are upper-cased.
Statement SplitStatement(std::string_view text) {
  // For example, "my slider . slider type = 4 = 5" gives object "MYSLIDER", command "SLIDERTYPE"
  // and argument "4".
  Statement statement;
  const std::string left = GetField(text, '=', 0);
  // Without a dot the whole left side is the command and the object stays empty, which is the form
  // simple families expect.
  if (CountChar(left, '.') > 0) {
    statement.object = GetField(left, '.', 0);
    statement.command = GetField(left, '.', 1);
  } else {
    statement.command = left;
  }
  statement.argument = std::string(TrimWhiteSpace(GetField(text, '=', 1)));
  RemoveSpaces(statement.command);
  RemoveSpaces(statement.object);
  statement.command = ToUpperAscii(statement.command);
  statement.object = ToUpperAscii(statement.object);
  return statement;
}

std::string StatementDetail(const std::string& object, const std::string& command, const std::string& argument) {
  return FormatLogText(skinlog::kExtraUnknownCommand, object.c_str(), command.c_str(), argument.c_str());
}

// Windows reads the script in text mode, so a CR before the line end is not text.
std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The next physical line of `text` from `at`, which moves past it.
std::string_view NextLine(std::string_view text, std::size_t& at) {
  const std::size_t end = std::min(text.find('\n', at), text.size());
  const std::string_view line = text.substr(at, end - at);
  at = end + 1;
  return WithoutLineEnd(line);
}

}  // namespace

CPXSkinScript::CPXSkinScript(std::string folder) : folder_(std::move(folder)) {}

CPXSkinScript::~CPXSkinScript() {
  for (ScriptObject& object : objects_) {
    // Only the family knows the record's real type, so its handler has to free it. The stored
    // index stays valid because families are only appended.
    if (object.settings) families_[object.family].release(object.settings);
  }
}

// The order of registration matters: where two keywords both begin a command, the family added
// first is tried first.
void CPXSkinScript::RegisterSimpleFamily(std::string keyword, SimpleParseHandler parse) {
  families_.push_back({std::move(keyword), false, parse, nullptr, nullptr});
}

void CPXSkinScript::RegisterObjectFamily(std::string keyword, ObjectParseHandler parse, ReleaseHandler release) {
  families_.push_back({std::move(keyword), true, nullptr, parse, release});
}

// Lines are read whole, whatever their length: a line longer than 1023 characters is read
// exactly like a short one (its "#" still drops the rest of it, its statements keep their
// line number). The pending text never holds a ";" or a "#", so each line is scanned once
// and a long file without ";" stays linear. A file past kMaxScriptBytes is refused unread,
// as an image past its budget is (entry 1511).
PxResult CPXSkinScript::Parse(const std::string& fileName) {
  SkinLogReference log;
  settings_ = ScriptSettings{};
  const std::string path = ResolveSkinFile(folder_, fileName);
  std::string text;
  if (const std::error_code ec = platform::readFileLimited(path, kMaxScriptBytes, text)) {
    if (ec == std::errc::file_too_large) {
      log->AddError(skinlog::kOutOfMemory, FormatLogText(skinlog::kMsgOutOfMemory, fileName.c_str()), "");
      return PX_E_RESOURCE;
    }
    log->AddError(skinlog::kScriptFileNotFound, skinlog::kMsgScriptFileNotFound, path);
    return PX_E_FILE_NOT_FOUND;
  }
  lineNumber_ = 0;
  std::string pending;
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view line = NextLine(text, at);
    ++lineNumber_;
    std::size_t start = 0;
    std::size_t searchFrom = pending.size();
    pending.append(line, 0, line.find('#'));
    for (std::size_t end; (end = pending.find(';', searchFrom)) != std::string::npos; searchFrom = start) {
      ReadStatement(std::string_view(pending).substr(start, end - start), *log);
      start = end + 1;
    }
    pending.erase(0, start);
  }
  if (!pending.empty()) {
    log->AddError(skinlog::kUnexpectedEnd, skinlog::kMsgUnexpectedEnd, pending);
    return PX_E_UNEXPECTED_END;
  }
  CheckMandatorySettings(*log);
  return PX_OK;
}

void CPXSkinScript::ReadStatement(std::string_view text, CPXSkinLog& log) {
  const Statement statement = SplitStatement(text);
  // The empty piece between two semicolons in a row also ends here, since its command is empty.
  if (statement.command.empty() || statement.argument.empty()) {
    log.AddError(skinlog::kUnknownCommand,
                 FormatLogText(skinlog::kMsgUnknownCommand, statement.command.c_str(), lineNumber_),
                 StatementDetail(statement.object, statement.command, statement.argument));
    return;
  }
  // The result is dropped on purpose of continuing: Dispatch has already logged a failure, and the
  // next statement is still read.
  Dispatch(statement.object, statement.command, statement.argument);
}

PxResult CPXSkinScript::Dispatch(const std::string& object, const std::string& command, const std::string& argument) {
  SkinLogReference log;
  for (std::size_t family = 0; family < families_.size(); ++family) {
    if (!StartsWithIgnoringCase(command, families_[family].keyword)) continue;
    if (families_[family].needsObject) {
      bool accepted = false;
      const PxResult result = DispatchToObjectFamily(family, object, command, argument, *log, accepted);
      if (result != PX_OK || accepted) return result;
      continue;
    }
    if (!object.empty()) {
      log->AddWarning(skinlog::kObjectNotRequired, FormatLogText(skinlog::kMsgObjectNotRequired, lineNumber_),
                      FormatLogText(skinlog::kExtraObjectNotRequired, object.c_str(), command.c_str()));
    }
    const SimpleParseHandler parse = families_[family].parseSimple;
    if (parse(*this, *log, command, argument)) return PX_OK;
  }
  log->AddError(skinlog::kUnknownCommand, FormatLogText(skinlog::kMsgUnknownCommand, command.c_str(), lineNumber_),
                StatementDetail(object, command, argument));
  return PX_E_UNKNOWN_COMMAND;
}

PxResult CPXSkinScript::DispatchToObjectFamily(std::size_t family, const std::string& object,
                                               const std::string& command, const std::string& argument, CPXSkinLog& log,
                                               bool& accepted) {
  if (object.empty()) {
    log.AddError(skinlog::kObjectRequired, FormatLogText(skinlog::kMsgObjectRequired, lineNumber_),
                 FormatLogText(skinlog::kExtraObjectRequired, command.c_str()));
    return PX_E_OBJECT_REQUIRED;
  }
  const std::optional<std::size_t> existing = byName_.Find(object);
  if (existing && objects_[*existing].family != family) {
    log.AddError(skinlog::kObjectNameReused, FormatLogText(skinlog::kMsgObjectNameReused, object.c_str()), "");
    return PX_E_NAME_REUSED;
  }
  void* settings = existing ? objects_[*existing].settings : nullptr;
  const ObjectParseHandler parse = families_[family].parseObject;
  try {
    accepted = parse(*this, log, command, argument, settings);
    if (existing) {
      // Kept even when refused, so that a record the handler replaced is never lost.
      objects_[*existing].settings = settings;
    } else if (accepted) {
      AddObject(object, settings, family);
      settings = nullptr;
    }
  } catch (const std::bad_alloc&) {
    if (!existing && settings) families_[family].release(settings);
    throw;
  }
  // A refused new object is not kept; free the record the handler made for it.
  if (!existing && settings) families_[family].release(settings);
  return PX_OK;
}

void CPXSkinScript::CheckMandatorySettings(CPXSkinLog& log) const {
  // Image type and transparent colour have usable defaults, so only the flags tell whether the
  // script set them; the skin name defaults to empty and needs no flag. The tests are independent,
  // so one pass reports every gap.
  if (!settings_.versionSet) {
    log.AddError(skinlog::kVersionMissing, skinlog::kMsgVersionMissing, skinlog::kExtraVersionMissing);
  }
  if (!settings_.imageTypeSet) {
    log.AddError(skinlog::kImageTypeMissing, skinlog::kMsgImageTypeMissing, skinlog::kExtraImageTypeMissing);
  }
  if (!settings_.transparentColorSet) {
    log.AddError(skinlog::kTransparentColorMissing, skinlog::kMsgTransparentColorMissing,
                 skinlog::kExtraTransparentColorMissing);
  }
  if (settings_.skinName.empty()) {
    log.AddError(skinlog::kSkinNameMissing, skinlog::kMsgSkinNameMissing, skinlog::kExtraSkinNameMissing);
  }
}

// All or nothing, so that a record is owned either by the list or still by the caller.
void CPXSkinScript::AddObject(const std::string& name, void* settings, std::size_t family) {
  objects_.push_back({name, settings, family});
  try {
    byName_.Add(objects_.size() - 1);
  } catch (const std::bad_alloc&) {
    objects_.pop_back();
    throw;
  }
  const auto lowerCase = [](char c) { return c >= 'a' && c <= 'z'; };
  lowerCaseNames_ = lowerCaseNames_ || std::any_of(name.begin(), name.end(), lowerCase);
}

void* CPXSkinScript::FindObjectSettings(std::string_view name) const {
  // If Dispatch was given "Vol", the index holds exactly that, and looking up "VOL" would miss it.
  // The walk returns the first match in the order the objects were added.
  if (lowerCaseNames_) {
    const auto same = std::find_if(objects_.begin(), objects_.end(),
                                   [&](const ScriptObject& object) { return EqualsIgnoringCase(object.name, name); });
    return same == objects_.end() ? nullptr : same->settings;
  }
  const std::optional<std::size_t> found = byName_.Find(ToUpperAscii(name));
  return found ? objects_[*found].settings : nullptr;
}

PxResult CPXSkinScript::GetTransparentColor(COLORREF& color) const {
  color = settings_.transparentColor;
  return settings_.transparentColorSet ? PX_OK : PX_E_NO_TRANSPARENT_COLOR;
}

PxResult CPXSkinScript::GetOptimizationColor(COLORREF& color) const {
  color = settings_.optimizationColor;
  return settings_.optimizationColorSet ? PX_OK : PX_E_NO_OPTIMIZATION_COLOR;
}

}  // namespace vxt::skin
