#pragma once

// Reading content files field by field. The loaders see only these types; the JSON parser
// behind them stays inside json_fields.cpp.

#include <cstddef>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

class Fields;

// A parsed content file: owns the tree that its Fields and FieldLists read, so it must outlive
// them.
class JsonDocument {
 public:
  // Parses `text`; a syntax error is a FieldError on the field "(file)" with the line and column.
  explicit JsonDocument(std::string_view text);
  ~JsonDocument();
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  // The file's top object.
  Fields Top() const;

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

// A list read by Fields::Array, entry by entry.
class FieldList {
 public:
  std::size_t size() const;
  // Entry `index`, read as an object; its path is "list[index]".
  Fields Object(std::size_t index) const;

 private:
  friend class Fields;
  FieldList(const void* list, std::string path) : list_(list), path_(std::move(path)) {}

  const void* list_;  // a node of the document's tree, opaque outside json_fields.cpp
  std::string path_;
};

// One JSON object being read. Every getter checks presence, type and range; Finish() rejects
// keys that nobody asked for, so a misspelt optional field is an error, not silently ignored.
class Fields {
 public:
  const std::string& path() const { return path_; }
  std::string FieldPath(std::string_view key) const;
  bool Has(std::string_view key) const;
  // Every key of the object, sorted: for objects whose keys are names to look up (a file's
  // per-track entries), where Finish() would stop at the first unknown one.
  std::vector<std::string> Keys() const;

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
  FieldList Array(std::string_view key, std::size_t minSize, std::size_t maxSize);

  // Throws for the first key that was never read.
  void Finish() const;

  [[noreturn]] void Fail(std::string_view key, const std::string& problem) const;

 private:
  friend class JsonDocument;
  friend class FieldList;
  // `path` is the object's own field path ("" for the file's top object).
  Fields(const void* object, std::string path);
  const void* Get(std::string_view key);

  const void* object_;  // a node of the document's tree, opaque outside json_fields.cpp
  std::string path_;
  std::set<std::string, std::less<>> used_;
};

// Path of entry `index` of the array at `arrayPath` ("grid[3]").
std::string IndexPath(const std::string& arrayPath, std::size_t index);
// "12.5" for 12.5f, "3" for 3.0f: numbers as a person would write them in an error.
std::string FormatNumber(double value);
// A text from the file quoted in an error: escaped, and cut with its length when long.
std::string Quote(std::string_view text);

}  // namespace gridline::content_detail
