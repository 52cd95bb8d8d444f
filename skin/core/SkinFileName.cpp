/*
 * Finds a skin file by trying the exact path first and reading the folder's entries only when that
 * fails.
 */
#include "skin/core/SkinFileName.h"

#include <filesystem>
#include <vector>

#include "platform/files/FolderEntryName.h"
#include "skin/core/SkinLog.h"
#include "skin/core/SkinLogText.h"

namespace vxt::skin {

std::string ResolveSkinFile(const std::string& folder, const std::string& name) {
  const std::string exact = folder + name;
  std::error_code error;
  // A name with a "/" is returned unchecked, since the search below covers one folder. With
  // `error` passed, a failing exists() counts as absent instead of throwing.
  if (name.find('/') != std::string::npos || std::filesystem::exists(exact, error)) return exact;
  const std::vector<std::string> names = platform::namesIgnoringCase(folder, name);
  if (names.empty()) return exact;
  if (names.size() > 1) {
    // The warning outlives this block only if someone else, as Parse does, also holds the log.
    SkinLogReference log;
    log->AddWarning(skinlog::kFileNameAmbiguous,
                    FormatLogText(skinlog::kMsgFileNameAmbiguous, exact.c_str(), static_cast<int>(names.size()),
                                  names.front().c_str()),
                    skinlog::kExtraFileNameAmbiguous);
  }
  return folder + names.front();
}

}  // namespace vxt::skin
