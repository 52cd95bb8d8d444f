#pragma once

namespace vxt::platform {

// Removes from the window folder what processes that ended left there: handle nodes that
// refuse connections, title entries naming a handle without a live node, and nodes that
// were bound but never published (older than any window's creation).
void removeDeadWindows();

}  // namespace vxt::platform
