#pragma once

#include <string>

namespace gridline {

// Saves what the current framebuffer shows as a PNG; "" when written, else why not.
std::string SaveScreenshot(const std::string& path, int width, int height);

}  // namespace gridline
