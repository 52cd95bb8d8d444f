#pragma once
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/windows/WindowDirectory.h"

namespace vxt::platform {

// Window titles, which let other processes of the user find a window, as a top-level
// window is found by its title. A titled window has the entry
// <win>/title-<16 hex digits of the title's hash>-<handle>: a symbolic link whose target
// text is the title itself (read, never followed). Several windows may share a title.

// For the window whose node the caller has just bound. invalid_argument for an empty
// title or one holding a NUL; filename_too_long past 4095 bytes.
std::error_code registerTitle(const std::filesystem::path& dir, std::string_view title, WindowHandle handle);
void unregisterTitle(const std::filesystem::path& dir, std::string_view title, WindowHandle handle);

// A window with this title that answers (any one when several do), or 0 with ENOENT.
// Entries of windows that no longer answer are removed on the way.
WindowHandle findWindow(std::string_view title, std::error_code& ec);

}  // namespace vxt::platform
