#pragma once

#include <memory>

namespace gridline {

class Anchored;

// The shared cell a weak handle reads: it points at its target until the target is destroyed,
// then at nothing. Handles keep the cell alive, never the target.
struct Anchor {
  Anchored* target = nullptr;
};

// Base of everything a handle can point at (objects and components). A copy gets an anchor of
// its own: a clone is a different object.
class Anchored {
 public:
  Anchored() : anchor_(std::make_shared<Anchor>(Anchor{this})) {}
  Anchored(const Anchored&) : Anchored() {}
  Anchored& operator=(const Anchored&) = delete;
  ~Anchored() { anchor_->target = nullptr; }

  const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

 private:
  std::shared_ptr<Anchor> anchor_;
};

}  // namespace gridline
