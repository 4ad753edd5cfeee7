#pragma once

// Reading content files field by field. Only the loaders' .cpp files include this: it is the
// one place that knows nlohmann::json.

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/graphics/color.hpp"
#include "platform/math/vec3.hpp"

namespace gridline::content_detail {

// A problem with one field. `field` is the dotted path from the file's top ("road.width",
// "controlPoints[3].y"). Thrown inside a loader only; the loader turns it into its result.
class FieldError : public std::runtime_error {
 public:
  FieldError(std::string field, const std::string& problem)
      : std::runtime_error(problem), field_(std::move(field)) {}
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

// Parses `text`; a syntax error is a FieldError on the field "(file)" with the line and column.
nlohmann::json ParseJson(std::string_view text);

// One JSON object being read. Every getter checks presence, type and range; Finish() rejects
// keys that nobody asked for, so a misspelt optional field is an error, not silently ignored.
class Fields {
 public:
  // `path` is the object's own field path ("" for the file's top object).
  Fields(const nlohmann::json& object, std::string path);

  const std::string& path() const { return path_; }
  std::string FieldPath(std::string_view key) const;
  bool Has(std::string_view key) const;

  float Number(std::string_view key, float min, float max);
  float Number(std::string_view key, float min, float max, float fallback);
  int Integer(std::string_view key, int min, int max);
  int Integer(std::string_view key, int min, int max, int fallback);
  bool Bool(std::string_view key);
  bool Bool(std::string_view key, bool fallback);
  std::string String(std::string_view key);
  // Three numbers [x, y, z], each within min..max.
  Vec3 Vector(std::string_view key, Vec3 min, Vec3 max);
  // [r, g, b] with channels 0..1; alpha is 1.
  Color Rgb(std::string_view key);
  Color Rgb(std::string_view key, Color fallback);
  Fields Object(std::string_view key);
  // An array of `minSize` to `maxSize` entries. Every list has a most, so a file cannot make the
  // loader and the scene builder do unbounded work.
  const nlohmann::json& Array(std::string_view key, std::size_t minSize, std::size_t maxSize);

  // Throws for the first key that was never read.
  void Finish() const;

  [[noreturn]] void Fail(std::string_view key, const std::string& problem) const;

 private:
  const nlohmann::json& Get(std::string_view key);
  float CheckNumber(const nlohmann::json& value, const std::string& field, float min,
                    float max) const;

  const nlohmann::json& object_;
  std::string path_;
  std::set<std::string, std::less<>> used_;
};

// Path of entry `index` of the array at `arrayPath` ("grid[3]").
std::string IndexPath(const std::string& arrayPath, std::size_t index);
// Reads the array entry as an object.
Fields EntryObject(const nlohmann::json& entry, const std::string& entryPath);
// "12.5" for 12.5f, "3" for 3.0f: numbers as a person would write them in an error.
std::string FormatNumber(double value);
// A text from the file quoted in an error: escaped, and cut with its length when long.
std::string Quote(std::string_view text);

}  // namespace gridline::content_detail
