/*
 * Maps each decoration kind to a lower-case word in static storage, so the caller frees nothing.
 */
#include "content/track_spec.hpp"

namespace gridline {

const char* DecorationKindName(DecorationKind kind) {
  switch (kind) {
    case DecorationKind::Tree:
      return "tree";
    case DecorationKind::Cone:
      return "cone";
    case DecorationKind::Building:
      return "building";
    case DecorationKind::Tyres:
      return "tyres";
    case DecorationKind::Stand:
      return "stand";
  }
  // Reached only by a value outside the named kinds.
  return "?";
}

}  // namespace gridline
