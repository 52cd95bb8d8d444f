/*
 * Chooses the user's runtime folder and explains any candidate it had to refuse. runtimeDirectory
 * asks chosen, which tries the candidates in a fixed order and has checked create and verify them;
 * instead takes over when the /tmp name belongs to another user. The error code says whether a
 * folder was found, while the problem text can be filled even on success, and it is that text
 * which decides what the system log is told. The two directory checks also serve the
 * recorded-folder code, which calls back into them.
 */
#include "platform/core/RuntimeDir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/core/RecordedPrivateFolder.h"
#include "platform/core/SystemLog.h"

namespace vxt::platform {

namespace {

std::string ownerName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  const std::string number = "uid " + std::to_string(uid);
  // getpwuid_r returns 0 with a null result when the user simply has no entry, so both are tested;
  // the bare number then stands in for the name.
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return number;
  return "user " + std::string(found->pw_name) + " (" + number + ")";
}

// Uses lstat so that a symbolic link is described as itself and not as its target. Only when even
// that fails does the text fall back on the message in ec.
std::string describeUnusable(const std::filesystem::path& dir, const std::error_code& ec) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return dir.string() + " cannot be the runtime folder: " + ec.message();
  const char* kind = S_ISDIR(st.st_mode) ? "a folder" : S_ISLNK(st.st_mode) ? "a symbolic link" : "a file";
  char mode[8];
  // The mask keeps the permission, set-id and sticky bits, at most four octal digits: a folder
  // open for reading shows as 0755.
  std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
  return dir.string() + " is " + kind + " of " + (st.st_uid == ::geteuid() ? "yours" : ownerName(st.st_uid)) +
         ", mode " + mode + ", so it cannot be the runtime folder";
}

bool ownedByAnother(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && st.st_uid != ::geteuid();
}

const char* absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  // A relative path would depend on the working directory and so differ between processes; it is
  // treated like an unset variable.
  return value && value[0] == '/' ? value : nullptr;
}

std::filesystem::path checked(const std::filesystem::path& dir, std::error_code& ec, std::string& problem) {
  if ((ec = ensurePrivateDirectory(dir))) {
    problem = describeUnusable(dir, ec);
    return {};
  }
  return dir;
}

// In the state home of the base-directory rules, where it stays across reboots among the
// user's own files; one per machine, as a home may be shared.
std::optional<std::filesystem::path> recordLink() {
  std::filesystem::path records;
  if (const char* state = absoluteVariable("XDG_STATE_HOME"))
    records = std::filesystem::path(state) / "velmora";
  else if (const char* home = absoluteVariable("HOME"))
    records = std::filesystem::path(home) / ".local/state/velmora";
  else
    return std::nullopt;
  // The length passed leaves out the last byte, which stays zero from the initialiser, so a
  // cut-off host name is still terminated. If the call fails, "localhost" normally remains.
  char host[256] = "localhost";
  ::gethostname(host, sizeof host - 1);
  return records / ("runtime-" + std::string(host));
}

// /tmp/velmora-<uid> is another user's: a private folder no one can have made first.
std::filesystem::path instead(const std::string& tmpName, std::error_code& ec, std::string& problem) {
  const std::optional<std::filesystem::path> link = recordLink();
  if (!link) {
    problem += "; HOME is not set, so no private folder can be recorded instead";
    return {};
  }
  std::error_code made;
  std::filesystem::path folder = recordPrivateFolder(*link, tmpName + ".XXXXXX", made);
  if (folder.empty()) {
    problem += "; no private folder could be made instead (" + link->string() + ": " + made.message() + ")";
    return {};
  }
  // The refusal of the /tmp folder is no longer an error once a substitute exists, but its text
  // stays in problem for the caller and the log. On the two failure returns above, ec keeps that
  // refusal.
  ec.clear();
  problem += "; using " + folder.string() + " instead, named by " + link->string();
  return folder;
}

// A private folder recorded once stays the user's folder while it lasts, even when the
// one in /tmp becomes free, so that processes started before and after meet.
std::filesystem::path chosen(std::error_code& ec, std::string& problem) {
  ec.clear();
  // A variable that is set settles the matter: if its folder is unusable the error is returned,
  // with no fall-through to the other places.
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
    return checked(std::filesystem::path(xdg) / "velmora", ec, problem);
  const std::string uid = std::to_string(::geteuid());
  if (const std::filesystem::path login = "/run/user/" + uid; !checkPrivateDirectory(login))
    return checked(login / "velmora", ec, problem);
  if (const std::optional<std::filesystem::path> link = recordLink()) {
    if (std::filesystem::path folder = recordedPrivateFolder(*link); !folder.empty()) return folder;
  }
  const std::string tmpName = "/tmp/velmora-" + uid;
  std::filesystem::path dir = checked(tmpName, ec, problem);
  // Only a folder of another user is replaced. One of the user's own with the wrong mode, say
  // 0755, is reported as an error, since the user can correct it.
  if (!ec || !ownedByAnother(tmpName)) return dir;
  return instead(tmpName, ec, problem);
}

}  // namespace

std::error_code checkPrivateDirectory(const std::filesystem::path& dir) {
  struct stat st {};
  // lstat: a symlink planted in a shared /tmp must not redirect us.
  if (::lstat(dir.c_str(), &st) != 0) return {errno, std::system_category()};
  if (!S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  if (st.st_uid != ::geteuid()) return std::make_error_code(std::errc::permission_denied);
  // Any bit for group or others is refused: 0750 & 077 leaves 050, while 0700 leaves 0.
  if ((st.st_mode & 077) != 0) return std::make_error_code(std::errc::permission_denied);
  return {};
}

std::error_code ensurePrivateDirectory(const std::filesystem::path& dir) {
  // Creating first and accepting EEXIST leaves no gap between a test and the mkdir; whatever
  // already stands there must then pass the same check. Only the last path component is made, so
  // the parent must exist.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::system_category()};
  return checkPrivateDirectory(dir);
}

std::filesystem::path runtimeDirectory(std::error_code& ec, std::string& problem) {
  problem.clear();
  std::filesystem::path dir = chosen(ec, problem);
  // Decided by the text and not by ec, so that a substitute folder is still reported.
  if (problem.empty())
    clearUserProblem(UserProblem::RuntimeFolder);
  else
    logUserProblemOnce(UserProblem::RuntimeFolder, problem);
  return dir;
}

std::filesystem::path runtimeDirectory(std::error_code& ec) {
  std::string problem;
  return runtimeDirectory(ec, problem);
}

}  // namespace vxt::platform
