/*
 * Maintains a tree in which parents own their children, and turns changes of active state into
 * component callbacks. SetActive() and SetParent() both end in RefreshActive(), which first
 * collects the objects whose state changed and then lets each send its callbacks. Those callbacks
 * may change the tree or the flags again, so state is rechecked after them. A root takes the
 * scene's running flag in place of a parent's state.
 */
#include "platform/scene/object.hpp"

#include <algorithm>

#include "platform/debug/assert.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/scene.hpp"

namespace gridline {

ObjectRef::ObjectRef(Object* object) {
  if (object) anchor_ = object->anchor();
}

Object* ObjectRef::get() const {
  // Null both for a ref that was never set and for one whose object is gone.
  if (!anchor_ || !anchor_->target) return nullptr;
  return static_cast<Object*>(anchor_->target);
}

Object::Object(Key, Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Object::~Object() {
  // Children first, so a component's destructor still finds its parent.
  children_.clear();
  components_.clear();
}

Engine& Object::engine() const {
  return scene_->engine();
}

namespace {
bool ParentActive(const Object& o) {
  return o.parent() ? o.parent()->activeInHierarchy() : false;
}
}  // namespace

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(parent_ ? ParentActive(*this) : scene_->running_);
}

void Object::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  // On an inactive object the component is just stored; SendActivation() wakes it later.
  if (!activeInHierarchy_) return;
  Engine::BusyScope busy(engine());
  c.awoken_ = true;
  engine().Register(c);
  c.Awake();
  // Awake may have disabled or destroyed the component or deactivated the object, so each
  // condition is read afresh.
  if (c.enabled_ && !c.destroying_ && activeInHierarchy_) c.SendEnabled(true);
}

void Object::RefreshActive(bool parentActive) {
  Engine::BusyScope busy(engine());
  std::vector<Object*> changed;
  MarkActive(parentActive, changed);
  for (Object* o : changed)
    o->SendActivation();
}

void Object::MarkActive(bool parentActive, std::vector<Object*>& changed) {
  const bool now = parentActive && activeSelf_;
  // An unchanged object ends the descent, since its children's states depend on it. Switching off
  // a parent therefore skips a child that was already off, along with that child's subtree.
  // Parents enter the list before their children and so get their callbacks first.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  changed.push_back(this);
  for (auto& child : children_)
    child->MarkActive(now, changed);
}

void Object::SendActivation() {
  // A callback of an earlier object may have destroyed or toggled this one since it was
  // marked; its own SetActive then sent what was due. Only the components present now: one
  // added by a callback below wakes in Attach.
  const bool active = activeInHierarchy_;
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count && activeInHierarchy_ == active && !destroyPending_; ++i) {
    // Looked up by index on each pass because a callback that adds a component can reallocate the
    // vector; the component itself stays put on the heap.
    Component& c = *components_[i];
    if (c.destroying_) continue;
    if (active) {
      if (!c.awoken_) {
        // Set ahead of Awake, so a nested activation started from there does not wake it twice.
        c.awoken_ = true;
        engine().Register(c);
        c.Awake();
      }
      if (c.enabled_ && activeInHierarchy_) c.SendEnabled(true);
    } else {
      c.SendEnabled(false);
      // Comes after OnDisable, so routines scheduled in that callback are dropped too.
      engine().CancelRoutinesOf(c);
    }
  }
}

void Object::SetSceneRecursive(Scene& scene) {
  scene_ = &scene;
  for (auto& child : children_)
    child->SetSceneRecursive(scene);
}

// Hands ownership to the caller, who must store the result: letting it go destroys the object and
// its subtree.
std::unique_ptr<Object> Object::DetachFromParent() {
  if (!parent_) return scene_->ReleaseRoot(*this);
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::unique_ptr<Object>& o) { return o.get() == this; });
  GRIDLINE_ASSERT(it != siblings.end(), "missing from its parent's children");
  // Moved out first, as erasing a slot that still owned the object would delete it.
  std::unique_ptr<Object> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

bool Object::IsDescendantOf(const Object& ancestor) const {
  for (const Object* p = parent_; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

void Object::SetParent(Object* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // A cycle would leave the subtree owning itself, cut off from the scene.
  GRIDLINE_ASSERT(parent != this && !(parent && parent->IsDescendantOf(*this)), "parent cycle");
  GRIDLINE_ASSERT(!parent || &parent->scene() == scene_, "the parent belongs to another scene");
  // Taken while the old parent is still in place. Only position and rotation are put back below.
  const WorldPose world = transform_.worldPose();
  std::unique_ptr<Object> self = DetachFromParent();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
  } else {
    scene_->AdoptRoot(std::move(self));
  }
  if (keepWorldPose) {
    transform_.SetPosition(world.position);
    transform_.SetRotation(world.rotation);
  }
  // A new parent is a new world pose even with the local values unchanged.
  transform_.Touch();
  // Moving between two active parents changes no flag, so no callbacks are sent.
  RefreshActive(parent_ ? ParentActive(*this) : scene_->running_);
}

std::string Object::Path() const {
  std::string path = parent_ ? parent_->Path() : std::string();
  path += '/';
  path += name_;
  return path;
}

Object* Object::FindChild(std::string_view relativePath) const {
  const Object* at = this;
  while (!relativePath.empty()) {
    const std::size_t slash = relativePath.find('/');
    const std::string_view segment = relativePath.substr(0, slash);
    relativePath =
        slash == std::string_view::npos ? std::string_view() : relativePath.substr(slash + 1);
    // Empty segments are skipped, so "/Board//Best" finds the same child as "Board/Best", and an
    // empty path gives this object.
    if (segment.empty()) continue;
    const Object* next = nullptr;
    for (const auto& child : at->children_) {
      if (child->name_ == segment) {
        next = child.get();
        // The first match is final: with two children named "A" and a "B" only under the second,
        // "A/B" finds nothing.
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Object*>(at);
}

Object* Object::FindDescendant(std::string_view name) {
  if (name_ == name) return this;
  for (auto& child : children_) {
    if (Object* found = child->FindDescendant(name)) return found;
  }
  return nullptr;
}

void Object::ForEachDescendant(const std::function<void(Object&)>& visit, bool includeInactive) {
  // Applies to the starting object as well: if it is inactive, nothing is visited.
  if (!includeInactive && !activeInHierarchy_) return;
  visit(*this);
  for (auto& child : children_)
    child->ForEachDescendant(visit, includeInactive);
}

void Object::SendTriggerEnter(Collider& other) {
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& c = *components_[i];
    // Asked per component, so a handler that disables a later component or deactivates the object
    // stops those calls. The awoken_ test leaves out components on a freshly marked object whose
    // Awake has yet to run.
    if (c.awoken_ && c.isActiveAndEnabled()) c.OnTriggerEnter(other);
  }
}

}  // namespace gridline
