/*
 * Tests an output path by opening it for append, after turning away directories so they get a
 * message of their own.
 */
#include "app/gridline/writable_path.hpp"

#include <filesystem>
#include <fstream>

namespace gridline {

std::string CheckWritable(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return path + ": is a directory";
  std::ofstream probe(path, std::ios::binary | std::ios::app);
  if (!probe) return path + ": cannot be written";
  return "";
}

}  // namespace gridline
