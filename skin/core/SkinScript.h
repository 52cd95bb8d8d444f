#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skin/core/ScriptObjectIndex.h"
#include "skin/core/SkinResult.h"
#include "skin/core/SkinTypes.h"

namespace vxt::skin {

class CPXSkinLog;
class CPXSkinScript;

// Command family handlers. `command` is upper case (the whole keyword), `argument` trimmed.
// They return true when they accept the command; they may add log entries of their own.
using SimpleParseHandler = bool (*)(CPXSkinScript& script, CPXSkinLog& log, const std::string& command,
                                    const std::string& argument);
// `settings` is the object's settings record, or null for a new object: the handler then
// allocates one (released later through the family's release handler) and fills it.
using ObjectParseHandler = bool (*)(CPXSkinScript& script, CPXSkinLog& log, const std::string& command,
                                    const std::string& argument, void*& settings);
// Frees the record, sets the slot to null, returns true.
using ReleaseHandler = bool (*)(void*& settings);

struct ScriptFamily {
  std::string keyword;  // upper case, e.g. "SLIDER"
  bool needsObject = false;
  SimpleParseHandler parseSimple = nullptr;  // simple families
  ObjectParseHandler parseObject = nullptr;  // object families
  ReleaseHandler release = nullptr;          // object families
};

struct ScriptObject {
  std::string name;          // upper case, spaces removed
  void* settings = nullptr;  // owned; freed by the family's release handler
  std::size_t family = 0;    // index in the family list
};

// The skin's identity, set by the SCRIPT and SKIN families; reset before every parse.
struct ScriptSettings {
  std::int16_t versionMajor = -1;
  std::int16_t versionMinor = -1;
  COLORREF transparentColor = 0x00FF00FF;
  COLORREF optimizationColor = 0x00FE00FE;
  COLORREF focusColor = 0;  // the keyboard focus mark's, when set
  std::string imageType = "BMP";
  std::string skinName;
  std::string skinDescription;
  std::string skinAuthor;
  std::string skinAuthorUrl;
  std::string skinAuthorEmail;
  bool versionSet = false;
  bool imageTypeSet = false;
  bool transparentColorSet = false;
  bool optimizationColorSet = false;
  bool focusColorSet = false;
};

// One parsed skin script: the reader, the dispatcher over the registered command families
// and the named script objects with their settings. Every problem goes to the skin log.
class CPXSkinScript {
 public:
  // `folder` ends with the path separator; the script file is read from it.
  explicit CPXSkinScript(std::string folder);
  ~CPXSkinScript();
  CPXSkinScript(const CPXSkinScript&) = delete;
  CPXSkinScript& operator=(const CPXSkinScript&) = delete;

  void RegisterSimpleFamily(std::string keyword, SimpleParseHandler parse);
  void RegisterObjectFamily(std::string keyword, ObjectParseHandler parse, ReleaseHandler release);
  // True once any family is registered: a script that is loaded again keeps its families.
  bool HasFamilies() const { return !families_.empty(); }

  // The largest script file read, 400 times the default skins' scripts.
  static constexpr std::size_t kMaxScriptBytes = 1024 * 1024;

  // Reads folder + fileName. PX_OK (even with missing mandatory settings, which are
  // logged), PX_E_FILE_NOT_FOUND, PX_E_UNEXPECTED_END, or PX_E_RESOURCE for a file past
  // kMaxScriptBytes.
  PxResult Parse(const std::string& fileName);

  // Hands one statement to the first family that accepts it. PX_OK, PX_E_NAME_REUSED,
  // PX_E_OBJECT_REQUIRED or PX_E_UNKNOWN_COMMAND.
  PxResult Dispatch(const std::string& object, const std::string& command, const std::string& argument);

  // Settings of the first script object whose name equals `name` ignoring case, or null.
  void* FindObjectSettings(std::string_view name) const;
  // Every script object, in order of first appearance.
  const std::vector<ScriptObject>& Objects() const { return objects_; }

  void GetImageType(std::string& imageType) const { imageType = settings_.imageType; }
  // Both give the colour (the default when unset) and PX_OK, or the "not set" code.
  PxResult GetTransparentColor(COLORREF& color) const;
  PxResult GetOptimizationColor(COLORREF& color) const;

  ScriptSettings& Settings() { return settings_; }
  const ScriptSettings& Settings() const { return settings_; }
  const std::string& Folder() const { return folder_; }
  // The physical line being read (1-based), for messages.
  std::int32_t LineNumber() const { return lineNumber_; }

 private:
  void ReadStatement(std::string_view text, CPXSkinLog& log);
  PxResult DispatchToObjectFamily(std::size_t family, const std::string& object, const std::string& command,
                                  const std::string& argument, CPXSkinLog& log, bool& accepted);
  void CheckMandatorySettings(CPXSkinLog& log) const;
  void AddObject(const std::string& name, void* settings, std::size_t family);

  ScriptSettings settings_;
  std::int32_t lineNumber_ = 0;
  std::string folder_;
  std::vector<ScriptFamily> families_;
  std::vector<ScriptObject> objects_;
  // Indices into objects_ by exact name. The reader upper-cases every name, so a search
  // ignoring case is a look-up of the upper-cased name, unless Dispatch was handed a name
  // with lower-case letters: only then is the list walked.
  ScriptObjectIndex byName_{[this](std::size_t position) -> std::string_view { return objects_[position].name; }};
  bool lowerCaseNames_ = false;
};

}  // namespace vxt::skin
