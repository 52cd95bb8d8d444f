#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/fuse/DeviceNode.h"

namespace vxt::platform {

class EventLoop;

// The virtual console's device folder: a FUSE file system, served on the console's event
// loop, whose files are device nodes (and links to nodes served elsewhere). The nodes are
// regular files (a FUSE mount does not allow device nodes) that take the system calls of
// the kernel's character devices.
//
// Permissions are checked here against each file's mode for the caller's user and group,
// without the override root has, so that a test running as root meets a refused node as a
// user does. Attributes are never cached, so a mode change or a removal is seen at once.
class DeviceFileSystem {
 public:
  // Why FUSE cannot be used here, with what to install or enable; empty when it can.
  static std::string unavailableReason();
  // A console that ended without unmounting leaves a mount at dir whose every access
  // fails with ENOTCONN; this takes it away.
  static void clearStaleMount(const std::filesystem::path& dir);
  // Mounts at dir. why tells the reason of a failure for the user.
  static std::unique_ptr<DeviceFileSystem> mount(const std::filesystem::path& dir, EventLoop& loop, std::string& why);
  ~DeviceFileSystem();
  DeviceFileSystem(const DeviceFileSystem&) = delete;
  DeviceFileSystem& operator=(const DeviceFileSystem&) = delete;

  // Shows node as name with the given permission bits, owned by the console's user. Each
  // add makes a new inode: files opened before a remove stay with their node.
  void add(const std::string& name, DeviceNode& node, mode_t mode);
  void remove(const std::string& name);
  // A symbolic link name -> target.
  void addLink(const std::string& name, const std::string& target);

 private:
  struct Entry {
    std::string name;
    DeviceNode* node;  // null for a link
    std::string target;
    mode_t mode;
    uid_t uid;
    gid_t gid;
    bool listed;
  };

  explicit DeviceFileSystem(EventLoop& loop);
  void receive();
  // The inode listed under name, or 0.
  fuse_ino_t listed(const char* name) const;
  Entry* entry(fuse_ino_t ino);
  struct stat attributes(fuse_ino_t ino, const Entry* e) const;
  bool mayOpen(fuse_req_t req, const Entry& e, int flags) const;

  static void lookup(fuse_req_t req, fuse_ino_t parent, const char* name);
  static void getattr(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi);
  static void setattr(fuse_req_t req, fuse_ino_t ino, struct stat* attr, int toSet, fuse_file_info* fi);
  static void readlink(fuse_req_t req, fuse_ino_t ino);
  static void readdir(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info* fi);
  static void open(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi);
  static void release(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi);
  static void read(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info* fi);
  static void write(fuse_req_t req, fuse_ino_t ino, const char* data, size_t size, off_t offset, fuse_file_info* fi);
  static void ioctl(fuse_req_t req, fuse_ino_t ino, unsigned command, void* arg, fuse_file_info* fi, unsigned flags,
                    const void* in, size_t inSize, size_t outSize);
  static void poll(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi, fuse_pollhandle* handle);

  EventLoop& loop_;
  fuse_session* session_ = nullptr;
  fuse_buf buffer_{};
  std::map<fuse_ino_t, Entry> entries_;
  std::map<uint64_t, DeviceNode*> files_;
  fuse_ino_t nextIno_ = FUSE_ROOT_ID + 1;
  uint64_t nextFile_ = 1;
};

}  // namespace vxt::platform
