#pragma once
#include <memory>
#include <string>
#include <system_error>

namespace vxt::platform {

// A shared object loaded into the process (the analogue of an in-process server DLL).
class SharedModule {
 public:
  static std::unique_ptr<SharedModule> load(const std::string& path, std::error_code& ec,
                                            std::string* detail = nullptr);
  ~SharedModule();
  SharedModule(const SharedModule&) = delete;
  SharedModule& operator=(const SharedModule&) = delete;

  void* symbol(const char* name) const;

 private:
  explicit SharedModule(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace vxt::platform
