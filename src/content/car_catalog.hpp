#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "content/car_spec.hpp"
#include "platform/base/result.hpp"

namespace gridline {

// The car templates in carousel order, with the file they came from.
struct CarCatalog {
  std::string source;  // file name used in error messages
  std::vector<CarSpec> cars;

  // The template called `name`, or an error naming the file and the known names.
  Result<CarSpec> Find(std::string_view name) const;
};

// The grid draws opponents from the first 8 and the first 12 templates, so a catalog needs 12.
inline constexpr std::size_t kMinCars = 12;
// Every car is built into the garage scene at load; real catalogues hold a few dozen.
inline constexpr std::size_t kMaxCars = 64;
// The first three templates are the free starter cars.
inline constexpr std::size_t kStarterCars = 3;

// Reads and checks a cars file. Nothing is thrown: a bad file fails with one line,
// "<source>: <field>: <problem>".
Result<CarCatalog> ParseCarCatalog(std::string_view text, const std::string& source);
Result<CarCatalog> LoadCarCatalog(const std::filesystem::path& path);

}  // namespace gridline
