/*
 * Parses a content file's text into a JSON tree and hands out type-checked, range-checked values,
 * reporting a bad field as a FieldError that carries its path. JsonDocument owns the tree; Top()
 * wraps its root in a Fields, and Object and Array step down to further Fields and FieldLists that
 * point into the same tree. The value getters fetch their node through Get, which records the key
 * as used. Finish compares the object's keys with that record, so it must be called after the last
 * getter.
 */
#include "content/json_fields.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "platform/text/terminal_text.hpp"

namespace gridline::content_detail {

namespace {

using nlohmann::json;

// Fields and FieldList hold their node as an opaque pointer, so their header needs no JSON.
const json& Node(const void* node) {
  // The cast holds only for the address of a json node: the document's root, a list entry or what
  // Get returned.
  return *static_cast<const json*>(node);
}

std::string TypeName(const json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "true/false";
  if (value.is_number()) return "a number";
  if (value.is_string()) return "a string";
  if (value.is_array()) return "a list";
  return "an object";
}

// Error messages quote keys and texts from the file; a few lines of them at most.
constexpr int kQuotedColumns = 60;
constexpr int kParserMessageColumns = 300;
// Counts open lists and objects, the top one included: sixteen may be open at once, and starting a
// seventeenth throws.
constexpr std::size_t kMaxDepth = 16;
// Lists and objects count as well as plain values, but keys do not: {"a": [1, 2]} holds four.
constexpr std::size_t kMaxValues = 100000;

std::string Range(float min, float max) {
  return FormatNumber(min) + " to " + FormatNumber(max);
}

// Both bounds are inclusive. The comparison is made in double, before narrowing, so with a max of
// 1 the value 1.00000001 is refused although it would round to 1.0f.
float CheckNumber(const json& value, const std::string& field, float min, float max) {
  if (!value.is_number()) throw FieldError(field, "must be a number, not " + TypeName(value));
  const double v = value.get<double>();
  // NaN compares false with both bounds, so the range test alone would let it through.
  if (!std::isfinite(v)) throw FieldError(field, "must be a finite number");
  if (v < min || v > max) {
    throw FieldError(field, FormatNumber(v) + " is out of range (" + Range(min, max) + ")");
  }
  return static_cast<float>(v);
}

}  // namespace

// Six significant digits without trailing zeros, so 1234567 becomes "1.23457e+06". NaN and the
// infinities are spelt out first, as printf has its own words for them.
std::string FormatNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

std::string Quote(std::string_view text) {
  return QuoteForTerminal(text, kQuotedColumns);
}

// Builds the tree while `track` follows the parser's events. One Frame stands for each list or
// object still open, so `frames` is the route from the top to the current spot.
json ParseTree(std::string_view text) {
  // The parser reports a bad number without saying where in the tree it was, so the callback
  // keeps the path of keys and list positions it has reached.
  struct Frame {
    bool list;
    std::string key;
    // Position of the last entry counted in this list, -1 before the first. Nested lists and
    // objects are counted when they start, plain values once they are read.
    int index = -1;
  };
  std::vector<Frame> frames;
  // For {"grid": [{"x": 1}, {"x": 1e999}]} the frames are key "grid", a list at index 1 and key
  // "x", giving "grid[1].x". In {"a": [5, 1e999]} the list is innermost and has finished entry 0,
  // so the result is "a[1]".
  auto path = [&frames] {
    std::string out;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const Frame& f = frames[i];
      if (f.list) {
        // The innermost list is still reading the entry after the last one it finished.
        const int at = i + 1 == frames.size() ? f.index + 1 : f.index;
        if (at >= 0) out += "[" + std::to_string(at) + "]";
      } else if (!f.key.empty()) {
        out += (out.empty() ? "" : ".") + ShortenForTerminal(f.key, kQuotedColumns);
      }
    }
    return out.empty() ? std::string("(file)") : out;
  };
  // Our files are a few levels deep and hold a few thousand values; a file within the size
  // limit could still nest millions of lists (a gigabyte of tree), so the parse stops early.
  std::size_t values = 0;
  auto track = [&frames, &path, &values](int, json::parse_event_t event, json& parsed) {
    using E = json::parse_event_t;
    // The count rises only for events that begin a value, since the && skips the increment for
    // keys and ends.
    if ((event == E::value || event == E::object_start || event == E::array_start) &&
        ++values > kMaxValues) {
      throw FieldError("(file)", "holds more than " + std::to_string(kMaxValues) +
                                     " values, far more than a content file needs");
    }
    switch (event) {
      case E::object_start:
      case E::array_start:
        // Tested before the index moves and the frame is pushed, so path() names the container
        // about to open.
        if (frames.size() == kMaxDepth) {
          throw FieldError(
              path(), "nests lists and objects more than " + std::to_string(kMaxDepth) + " deep");
        }
        // The new container is itself an entry of the enclosing list; counting it now makes the
        // paths of everything inside it show its position.
        if (!frames.empty() && frames.back().list) ++frames.back().index;
        frames.push_back({event == E::array_start, {}});
        break;
      case E::object_end:
      case E::array_end:
        if (!frames.empty()) frames.pop_back();
        break;
      case E::key:
        if (!frames.empty()) frames.back().key = parsed.get<std::string>();
        break;
      case E::value:
        if (!frames.empty() && frames.back().list) ++frames.back().index;
        break;
    }
    // Returning false would make the parser drop this value from the tree.
    return true;
  };
  // A FieldError thrown by the callback passes both handlers, as it is not a json::exception.
  // `frames` lives outside the try, so the second handler can still ask for the path.
  try {
    return json::parse(text.begin(), text.end(), track);
  } catch (const json::parse_error& e) {
    // "[json.exception.parse_error.101] parse error at line 2, column 4: syntax error ..."
    std::string what = e.what();
    if (auto at = what.find("parse error "); at != std::string::npos) what = what.substr(at + 12);
    // The message ends with the token it last read, which may be most of the file.
    throw FieldError("(file)", "not valid JSON " + ShortenForTerminal(what, kParserMessageColumns));
  } catch (const json::exception&) {
    // Numbers too big for a double are the one other thing the parser refuses.
    throw FieldError(path(), "must be a finite number");
  }
}

struct JsonDocument::Tree {
  json root;
};

JsonDocument::JsonDocument(std::string_view text)
    : tree_(std::make_unique<Tree>(Tree{ParseTree(text)})) {}

// Defined here because unique_ptr needs the complete Tree to delete it.
JsonDocument::~JsonDocument() = default;

// The empty path makes top-level fields appear as "road", without a leading dot.
Fields JsonDocument::Top() const {
  return Fields(&tree_->root, "");
}

std::size_t FieldList::size() const {
  return Node(list_).size();
}

// `index` must be below size(), as the const operator[] does not check it. Each call returns a new
// Fields with no keys marked used, so read and finish an entry through the same one.
Fields FieldList::Object(std::size_t index) const {
  return Fields(&Node(list_)[index], IndexPath(path_, index));
}

// Checking the type here lets the other methods treat the node as an object without asking again.
Fields::Fields(const void* object, std::string path) : object_(object), path_(std::move(path)) {
  if (!Node(object_).is_object()) {
    throw FieldError(path_.empty() ? "(file)" : path_,
                     "must be an object { ... }, not " + TypeName(Node(object_)));
  }
}

std::string Fields::FieldPath(std::string_view key) const {
  // Keys are the file's own text: an unknown one may be anything.
  const std::string shown = ShortenForTerminal(key, kQuotedColumns);
  return path_.empty() ? shown : path_ + "." + shown;
}

// Does not mark the key as used: one that is only tested with Has is still rejected by Finish.
bool Fields::Has(std::string_view key) const {
  return Node(object_).contains(key);
}

std::vector<std::string> Fields::Keys() const {
  std::vector<std::string> keys;
  const json& object = Node(object_);
  for (auto it = object.begin(); it != object.end(); ++it)
    keys.push_back(it.key());
  std::sort(keys.begin(), keys.end());
  return keys;
}

void Fields::Fail(std::string_view key, const std::string& problem) const {
  throw FieldError(FieldPath(key), problem);
}

// Marks the key as used and returns the address of its node inside the tree, which stays valid as
// long as the JsonDocument. A missing key throws, so the result is never null.
const void* Fields::Get(std::string_view key) {
  const json& object = Node(object_);
  auto it = object.find(key);
  if (it == object.end()) Fail(key, "missing");
  used_.emplace(key);
  return &*it;
}

float Fields::Number(std::string_view key, float min, float max) {
  return CheckNumber(Node(Get(key)), FieldPath(key), min, max);
}

// The fallback stands in only for an absent key and is not range-checked. A key that is present
// with a wrong value, null included, still throws; the other fallback overloads work the same way.
float Fields::Number(std::string_view key, float min, float max, float fallback) {
  return Has(key) ? Number(key, min, max) : fallback;
}

int Fields::Integer(std::string_view key, int min, int max) {
  const json& value = Node(Get(key));
  const float v =
      CheckNumber(value, FieldPath(key), static_cast<float>(min), static_cast<float>(max));
  // A number written as 3.0 is stored as floating point but passes, as its floor equals itself;
  // 3.5 fails.
  if (!value.is_number_integer() && std::floor(v) != v) {
    Fail(key, "must be a whole number, not " + FormatNumber(value.get<double>()));
  }
  return static_cast<int>(v);
}

int Fields::Integer(std::string_view key, int min, int max, int fallback) {
  return Has(key) ? Integer(key, min, max) : fallback;
}

bool Fields::Bool(std::string_view key) {
  const json& value = Node(Get(key));
  if (!value.is_boolean()) Fail(key, "must be true or false, not " + TypeName(value));
  return value.get<bool>();
}

bool Fields::Bool(std::string_view key, bool fallback) {
  return Has(key) ? Bool(key) : fallback;
}

std::string Fields::String(std::string_view key) {
  const json& value = Node(Get(key));
  if (!value.is_string()) Fail(key, "must be a string, not " + TypeName(value));
  return value.get<std::string>();
}

Vec3 Fields::Vector(std::string_view key, Vec3 min, Vec3 max) {
  const json& value = Node(Get(key));
  const std::string field = FieldPath(key);
  if (!value.is_array() || value.size() != 3) {
    Fail(key, "must be a list of three numbers [x, y, z]");
  }
  // Braces evaluate left to right, so with several bad components the error names the first, such
  // as "position[0]".
  return {CheckNumber(value[0], field + "[0]", min.x, max.x),
          CheckNumber(value[1], field + "[1]", min.y, max.y),
          CheckNumber(value[2], field + "[2]", min.z, max.z)};
}

Color Fields::Rgb(std::string_view key) {
  const json& value = Node(Get(key));
  const std::string field = FieldPath(key);
  if (!value.is_array() || value.size() != 3) {
    Fail(key, "must be a list of three channels [r, g, b], each 0 to 1");
  }
  return {CheckNumber(value[0], field + "[0]", 0, 1), CheckNumber(value[1], field + "[1]", 0, 1),
          CheckNumber(value[2], field + "[2]", 0, 1), 1};
}

Color Fields::Rgb(std::string_view key, Color fallback) {
  return Has(key) ? Rgb(key) : fallback;
}

// The nested object keeps its own record of used keys, so it needs its own Finish; the parent's
// only sees that this key was read.
Fields Fields::Object(std::string_view key) {
  return Fields(Get(key), FieldPath(key));
}

// Both size limits are inclusive. The entries are not examined here; FieldList::Object checks each
// as it is read.
FieldList Fields::Array(std::string_view key, std::size_t minSize, std::size_t maxSize) {
  const json& value = Node(Get(key));
  if (!value.is_array()) Fail(key, "must be a list [ ... ], not " + TypeName(value));
  if (value.size() < minSize) {
    Fail(key, "has " + std::to_string(value.size()) + " entries, at least " +
                  std::to_string(minSize) + " needed");
  }
  if (value.size() > maxSize) {
    Fail(key, "has " + std::to_string(value.size()) + " entries, " + std::to_string(maxSize) +
                  " at most");
  }
  return FieldList(&value, FieldPath(key));
}

// Looks at this object's own keys only. If a loader reads "width" with a fallback and the file
// says "widht", the getter quietly returns the fallback and the error comes from here.
void Fields::Finish() const {
  const json& object = Node(object_);
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!used_.contains(it.key())) Fail(it.key(), "unknown field (misspelt?)");
  }
}

std::string IndexPath(const std::string& arrayPath, std::size_t index) {
  return arrayPath + "[" + std::to_string(index) + "]";
}

}  // namespace gridline::content_detail
