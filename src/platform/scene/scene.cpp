/*
 * Owns a scene's object tree through its list of roots and looks objects up by path, name or tag.
 * A root is held by roots_ and a child by its parent's children_, so linking an object means
 * moving its one owning pointer. Path lookup passes over inactive objects at each level, while the
 * name and tag searches run on ForEachDescendant.
 */
#include "platform/scene/scene.hpp"

#include <algorithm>

#include "platform/debug/assert.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

Scene::Scene(Key, Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

// Left to the members' own order, physics_ would go first, since it is declared last.
Scene::~Scene() {
  // Objects before the world: colliders leave the world as they go.
  roots_.clear();
  physics_.reset();
}

Object& Scene::CreateObject(std::string name, Object* parent) {
  GRIDLINE_ASSERT(!parent || &parent->scene() == this, "the parent belongs to another scene");
  auto owned = std::make_unique<Object>(Object::Key{}, *this, std::move(name));
  // Taken before the owning pointer is moved away; the object keeps its heap address, so the
  // reference holds.
  Object& object = *owned;
  if (parent) {
    object.parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else {
    AdoptRoot(std::move(owned));
  }
  // A root has no parent to ask, so running_ stands in for one: a root made before the scene runs
  // is refreshed with false.
  object.RefreshActive(parent ? parent->activeInHierarchy() : running_);
  return object;
}

void Scene::AdoptRoot(std::unique_ptr<Object> object) {
  object->parent_ = nullptr;
  roots_.push_back(std::move(object));
}

std::unique_ptr<Object> Scene::ReleaseRoot(Object& object) {
  auto it = std::find_if(roots_.begin(), roots_.end(),
                         [&](const std::unique_ptr<Object>& o) { return o.get() == &object; });
  GRIDLINE_ASSERT(it != roots_.end(), "not a root of this scene");
  // Moved out before the erase, which would otherwise destroy the object.
  std::unique_ptr<Object> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

// Takes the last root afresh each turn instead of iterating, and relies on DestroyNow to remove it
// from roots_, or the loop would not end.
void Scene::DestroyAllObjects() {
  while (!roots_.empty())
    engine_->DestroyNow(*roots_.back());
}

namespace {
// Depth-first match of path segments; same-named siblings are all tried.
Object* FindPath(Object& at, std::string_view rest) {
  while (!rest.empty() && rest.front() == '/')
    rest.remove_prefix(1);
  // No segment is left, so this object is the match; "Canvas/" therefore finds Canvas.
  if (rest.empty()) return &at;
  const std::size_t slash = rest.find('/');
  const std::string_view segment = rest.substr(0, slash);
  const std::string_view tail = slash == std::string_view::npos ? "" : rest.substr(slash);
  for (std::size_t i = 0; i < at.childCount(); ++i) {
    Object& child = at.child(i);
    if (!child.activeInHierarchy() || child.name() != segment) continue;
    if (Object* found = FindPath(child, tail)) return found;
  }
  return nullptr;
}
}  // namespace

Object* Scene::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/')
    path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  // The tail keeps its leading slash, which FindPath strips: "/Canvas/Board" splits into "Canvas"
  // and "/Board".
  const std::string_view tail = slash == std::string_view::npos ? "" : path.substr(slash);
  for (const auto& root : roots_) {
    if (!root->activeInHierarchy() || root->name() != first) continue;
    if (Object* found = FindPath(*root, tail)) return found;
  }
  return nullptr;
}

// Goes by index and rereads the size, so a root appended by `visit` is reached too and growth of
// the vector breaks no iterator.
void Scene::ForEachObject(const std::function<void(Object&)>& visit, bool includeInactive) const {
  for (std::size_t i = 0; i < roots_.size(); ++i)
    roots_[i]->ForEachDescendant(visit, includeInactive);
}

Object* Scene::FindByName(std::string_view name, bool includeInactive) const {
  for (const auto& root : roots_) {
    if (!includeInactive && !root->activeInHierarchy()) continue;
    Object* found = nullptr;
    root->ForEachDescendant(
        [&](Object& o) {
          // The visitor cannot stop the walk, so the test on `found` keeps the first match from
          // being overwritten by later ones.
          if (!found && o.name() == name) found = &o;
        },
        includeInactive);
    if (found) return found;
  }
  return nullptr;
}

Object* Scene::FindWithTag(std::string_view tag) const {
  Object* found = nullptr;
  ForEachObject(
      [&](Object& o) {
        if (!found && o.CompareTag(tag)) found = &o;
      },
      false);
  return found;
}

std::vector<Object*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  ForEachObject(
      [&](Object& o) {
        if (o.CompareTag(tag)) out.push_back(&o);
      },
      false);
  return out;
}

// Asking creates the world; hasPhysics() tests for one without that effect.
PhysicsWorld& Scene::physics() {
  if (!physics_) physics_ = std::make_unique<PhysicsWorld>(*this);
  return *physics_;
}

}  // namespace gridline
