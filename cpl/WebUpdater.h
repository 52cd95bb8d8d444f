#pragma once

#include <string>
#include <vector>

namespace vxt::cpl {

// The maker's update tool and what it is started with: the program in the folder that
// "msgPath" of the updater's key names, then the update server and the path on it, each
// one argument exactly as stored.
std::vector<std::string> WebUpdaterArguments();

// Starts the tool; a missing tool or a failed start is silent.
void StartWebUpdater();

}  // namespace vxt::cpl
