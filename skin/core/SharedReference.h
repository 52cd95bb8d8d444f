#pragma once
#include <utility>

namespace vxt::skin {

// One reference to a process-wide object that counts its own references (the skin manager,
// the notification router, the window group): it takes over a reference its maker counted
// and gives it back in its destructor, so that no caller pairs an acquire with a release.
template <typename T>
class SharedReference {
 public:
  SharedReference() = default;
  explicit SharedReference(T* counted) : object_(counted) {}
  ~SharedReference() { reset(); }
  SharedReference(SharedReference&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  SharedReference& operator=(SharedReference&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  SharedReference(const SharedReference&) = delete;
  SharedReference& operator=(const SharedReference&) = delete;

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  void reset() {
    if (object_) std::exchange(object_, nullptr)->Release();
  }

 private:
  T* object_ = nullptr;
};

}  // namespace vxt::skin
