#include "platform/process/ForkHandlers.h"

#include <pthread.h>

namespace vxt::platform {

void onFork(void (*prepare)(), void (*parent)(), void (*child)()) { ::pthread_atfork(prepare, parent, child); }

}  // namespace vxt::platform
