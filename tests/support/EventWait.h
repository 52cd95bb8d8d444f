#pragma once
#include <functional>

namespace vxt::test {

// Pumps the Qt event loop until `done` or `timeoutMs` passed; the result of `done`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace vxt::test
