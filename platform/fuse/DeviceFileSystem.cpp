#include "platform/fuse/DeviceFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/events/EventLoop.h"
#include "platform/process/ProcessLauncher.h"

namespace vxt::platform {

namespace {

constexpr const char* kFuseDevice = "/dev/fuse";

DeviceFileSystem* self(fuse_req_t req) { return static_cast<DeviceFileSystem*>(fuse_req_userdata(req)); }

bool callerInGroup(fuse_req_t req, gid_t gid) {
  if (fuse_req_ctx(req)->gid == gid) return true;
  gid_t groups[64];
  const int n = fuse_req_getgroups(req, 64, groups);
  for (int i = 0; i < n && i < 64; ++i)
    if (groups[i] == gid) return true;
  return false;
}

}  // namespace

void DeviceFileSystem::clearStaleMount(const std::filesystem::path& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0 || errno != ENOTCONN) return;
  if (::umount2(dir.c_str(), MNT_DETACH) == 0) return;
  // A user's own mount is undone by fusermount3, as it was made.
  auto run = launchProcess({"fusermount3", "-u", "-z", dir.string()}, Reaping::ByCaller);
  int status = 0;
  if (run) ::waitpid(run.pid, &status, 0);
}

std::string DeviceFileSystem::unavailableReason() {
  if (::access(kFuseDevice, R_OK | W_OK) == 0) return {};
  return std::string("FUSE is not available (") + kFuseDevice + ": " + std::strerror(errno) +
         "): install fuse3 and load the fuse kernel module (modprobe fuse); in a container, pass --device /dev/fuse";
}

std::unique_ptr<DeviceFileSystem> DeviceFileSystem::mount(const std::filesystem::path& dir, EventLoop& loop,
                                                          std::string& why) {
  why = unavailableReason();
  if (!why.empty()) return nullptr;
  clearStaleMount(dir);
  static const fuse_lowlevel_ops ops = [] {
    fuse_lowlevel_ops o{};
    o.lookup = lookup;
    o.getattr = getattr;
    o.setattr = setattr;
    o.readlink = readlink;
    o.readdir = readdir;
    o.open = open;
    o.release = release;
    o.read = read;
    o.write = write;
    o.ioctl = ioctl;
    o.poll = poll;
    return o;
  }();
  const char* argv[] = {"vxt-console", "-o", "fsname=vxt-console,subtype=vxt-console"};
  fuse_args args = FUSE_ARGS_INIT(3, const_cast<char**>(argv));
  std::unique_ptr<DeviceFileSystem> fs(new DeviceFileSystem(loop));
  fs->session_ = fuse_session_new(&args, &ops, sizeof ops, fs.get());
  fuse_opt_free_args(&args);
  if (!fs->session_) {
    why = "cannot start the FUSE session";
    return nullptr;
  }
  if (fuse_session_mount(fs->session_, dir.c_str()) != 0) {
    fuse_session_destroy(fs->session_);
    fs->session_ = nullptr;
    why = "cannot mount the device folder " + dir.string() + " with FUSE (is fuse3 installed?)";
    return nullptr;
  }
  const int fd = fuse_session_fd(fs->session_);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  loop.watch(fd, [raw = fs.get()] { raw->receive(); });
  return fs;
}

DeviceFileSystem::DeviceFileSystem(EventLoop& loop) : loop_(loop) {}

DeviceFileSystem::~DeviceFileSystem() {
  if (!session_) return;
  loop_.unwatch(fuse_session_fd(session_));
  fuse_session_unmount(session_);
  fuse_session_destroy(session_);
  std::free(buffer_.mem);
}

void DeviceFileSystem::receive() {
  const int n = fuse_session_receive_buf(session_, &buffer_);
  if (n == -EINTR || n == -EAGAIN) return;
  if (n <= 0) {
    // Unmounted from outside: the folder no longer serves anything.
    loop_.unwatch(fuse_session_fd(session_));
    return;
  }
  fuse_session_process_buf(session_, &buffer_);
}

void DeviceFileSystem::add(const std::string& name, DeviceNode& node, mode_t mode) {
  remove(name);
  entries_.emplace(nextIno_++, Entry{name, &node, {}, mode & 07777, ::geteuid(), ::getegid(), true});
}

void DeviceFileSystem::addLink(const std::string& name, const std::string& target) {
  remove(name);
  entries_.emplace(nextIno_++, Entry{name, nullptr, target, 0777, ::geteuid(), ::getegid(), true});
}

void DeviceFileSystem::remove(const std::string& name) {
  for (auto& [ino, e] : entries_)
    if (e.listed && e.name == name) e.listed = false;
}

fuse_ino_t DeviceFileSystem::listed(const char* name) const {
  for (const auto& [ino, e] : entries_)
    if (e.listed && e.name == name) return ino;
  return 0;
}

DeviceFileSystem::Entry* DeviceFileSystem::entry(fuse_ino_t ino) {
  auto it = entries_.find(ino);
  return it == entries_.end() ? nullptr : &it->second;
}

struct stat DeviceFileSystem::attributes(fuse_ino_t ino, const Entry* e) const {
  struct stat st {};
  st.st_ino = ino;
  if (!e) {
    st.st_mode = S_IFDIR | 0755;
    st.st_nlink = 2;
    st.st_uid = ::geteuid();
    st.st_gid = ::getegid();
    return st;
  }
  st.st_mode = (e->node ? S_IFREG : S_IFLNK) | e->mode;
  st.st_size = static_cast<off_t>(e->target.size());
  st.st_nlink = e->listed ? 1 : 0;
  st.st_uid = e->uid;
  st.st_gid = e->gid;
  return st;
}

bool DeviceFileSystem::mayOpen(fuse_req_t req, const Entry& e, int flags) const {
  const int access = flags & O_ACCMODE;
  const mode_t want = (access == O_RDONLY ? 4 : access == O_WRONLY ? 2 : 6);
  const mode_t granted = fuse_req_ctx(req)->uid == e.uid ? (e.mode >> 6) & 7
                         : callerInGroup(req, e.gid)     ? (e.mode >> 3) & 7
                                                         : e.mode & 7;
  return (granted & want) == want;
}

void DeviceFileSystem::lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
  DeviceFileSystem* fs = self(req);
  const fuse_ino_t ino = parent == FUSE_ROOT_ID ? fs->listed(name) : 0;
  if (ino == 0) {
    fuse_reply_err(req, ENOENT);
    return;
  }
  fuse_entry_param param{};
  param.ino = ino;
  param.attr = fs->attributes(ino, fs->entry(ino));
  fuse_reply_entry(req, &param);
}

void DeviceFileSystem::getattr(fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
  DeviceFileSystem* fs = self(req);
  const Entry* e = fs->entry(ino);
  if (ino != FUSE_ROOT_ID && !e) {
    fuse_reply_err(req, ENOENT);
    return;
  }
  const struct stat st = fs->attributes(ino, e);
  fuse_reply_attr(req, &st, 0);
}

// chmod and chown as the kernel allows them on a device node: the mode by its owner or
// root, the owner by root alone. Times and sizes mean nothing here and are ignored.
void DeviceFileSystem::setattr(fuse_req_t req, fuse_ino_t ino, struct stat* attr, int toSet, fuse_file_info*) {
  DeviceFileSystem* fs = self(req);
  Entry* e = fs->entry(ino);
  if (!e) {
    fuse_reply_err(req, ino == FUSE_ROOT_ID ? EPERM : ENOENT);
    return;
  }
  const uid_t caller = fuse_req_ctx(req)->uid;
  if ((toSet & (FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID) && caller != 0) ||
      (toSet & FUSE_SET_ATTR_MODE && caller != 0 && caller != e->uid)) {
    fuse_reply_err(req, EPERM);
    return;
  }
  if (toSet & FUSE_SET_ATTR_MODE) e->mode = attr->st_mode & 07777;
  if (toSet & FUSE_SET_ATTR_UID) e->uid = attr->st_uid;
  if (toSet & FUSE_SET_ATTR_GID) e->gid = attr->st_gid;
  const struct stat st = fs->attributes(ino, e);
  fuse_reply_attr(req, &st, 0);
}

void DeviceFileSystem::readlink(fuse_req_t req, fuse_ino_t ino) {
  const Entry* e = self(req)->entry(ino);
  if (!e || e->node) {
    fuse_reply_err(req, EINVAL);
    return;
  }
  fuse_reply_readlink(req, e->target.c_str());
}

void DeviceFileSystem::readdir(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info*) {
  DeviceFileSystem* fs = self(req);
  if (ino != FUSE_ROOT_ID) {
    fuse_reply_err(req, ENOTDIR);
    return;
  }
  std::vector<std::pair<std::string, struct stat>> names = {{".", fs->attributes(FUSE_ROOT_ID, nullptr)},
                                                            {"..", fs->attributes(FUSE_ROOT_ID, nullptr)}};
  for (const auto& [number, e] : fs->entries_)
    if (e.listed) names.push_back({e.name, fs->attributes(number, &e)});
  std::vector<char> out(size);
  size_t used = 0;
  for (size_t i = static_cast<size_t>(offset); i < names.size(); ++i) {
    const size_t need = fuse_add_direntry(req, out.data() + used, size - used, names[i].first.c_str(), &names[i].second,
                                          static_cast<off_t>(i + 1));
    if (need > size - used) break;
    used += need;
  }
  fuse_reply_buf(req, out.data(), used);
}

void DeviceFileSystem::open(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
  DeviceFileSystem* fs = self(req);
  const Entry* e = fs->entry(ino);
  if (!e || !e->listed || !e->node) {
    fuse_reply_err(req, ino == FUSE_ROOT_ID ? EISDIR : ENOENT);
    return;
  }
  if (!fs->mayOpen(req, *e, fi->flags)) {
    fuse_reply_err(req, EACCES);
    return;
  }
  const uint64_t file = fs->nextFile_++;
  if (int error = e->node->open(file, fuse_req_ctx(req)->pid)) {
    fuse_reply_err(req, error);
    return;
  }
  fs->files_[file] = e->node;
  fi->fh = file;
  fi->direct_io = 1;
  fi->nonseekable = 1;
  fi->keep_cache = 0;
  if (fuse_reply_open(req, fi) != 0) {
    e->node->release(file);
    fs->files_.erase(file);
  }
}

void DeviceFileSystem::release(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
  DeviceFileSystem* fs = self(req);
  auto it = fs->files_.find(fi->fh);
  if (it != fs->files_.end()) {
    it->second->release(fi->fh);
    fs->files_.erase(it);
  }
  fuse_reply_err(req, 0);
}

void DeviceFileSystem::read(fuse_req_t req, fuse_ino_t, size_t size, off_t, fuse_file_info* fi) {
  auto it = self(req)->files_.find(fi->fh);
  if (it == self(req)->files_.end()) {
    fuse_reply_err(req, EBADF);
    return;
  }
  it->second->read(req, fi->fh, size, (fi->flags & O_NONBLOCK) != 0);
}

void DeviceFileSystem::write(fuse_req_t req, fuse_ino_t, const char* data, size_t size, off_t, fuse_file_info* fi) {
  auto it = self(req)->files_.find(fi->fh);
  if (it == self(req)->files_.end()) {
    fuse_reply_err(req, EBADF);
    return;
  }
  it->second->write(req, fi->fh, data, size);
}

void DeviceFileSystem::ioctl(fuse_req_t req, fuse_ino_t, unsigned command, void*, fuse_file_info* fi, unsigned flags,
                             const void* in, size_t inSize, size_t outSize) {
  auto it = self(req)->files_.find(fi->fh);
  if (it == self(req)->files_.end() || (flags & FUSE_IOCTL_DIR)) {
    fuse_reply_err(req, it == self(req)->files_.end() ? EBADF : ENOTTY);
    return;
  }
  it->second->ioctl(req, fi->fh, command, in, inSize, outSize);
}

void DeviceFileSystem::poll(fuse_req_t req, fuse_ino_t, fuse_file_info* fi, fuse_pollhandle* handle) {
  auto it = self(req)->files_.find(fi->fh);
  if (it == self(req)->files_.end()) {
    if (handle) fuse_pollhandle_destroy(handle);
    fuse_reply_err(req, EBADF);
    return;
  }
  it->second->poll(req, fi->fh, handle);
}

}  // namespace vxt::platform
