#pragma once

#include <utility>

namespace gridline {

// Marks run-time work that happens once per component, such as a car's start-up steps. A copy
// of the owning component starts unmarked: a copied car has not started, whatever its
// original did.
class RunOnceFlag {
 public:
  RunOnceFlag() = default;
  RunOnceFlag(const RunOnceFlag&) {}
  RunOnceFlag& operator=(const RunOnceFlag&) = delete;

  // True on the first call only.
  bool First() { return !std::exchange(done_, true); }
  bool done() const { return done_; }

 private:
  bool done_ = false;
};

}  // namespace gridline
