// Test helper: records how it was started. argv[1] is the output path: it receives
// every argv element (argv[0] included), each followed by a NUL. OUTPUT.state receives
// the descriptors open at start ("fds 0 1 2") and the signal lines of /proc/self/status.
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::vector<int> fds;  // listed before this program opens anything of its own
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      const int fd = std::stoi(entry->d_name);
      if (fd != own) fds.push_back(fd);
    }
    ::closedir(dir);
  }
  std::ofstream args(argv[1], std::ios::binary);
  for (int i = 0; i < argc; ++i) args << argv[i] << '\0';
  std::ofstream state(std::string(argv[1]) + ".state");
  state << "fds";
  for (int fd : fds) state << ' ' << fd;
  state << '\n';
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Sig", 0) == 0) state << line << '\n';
  return args && state ? 0 : 1;
}
