#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/debug/assert.hpp"
#include "platform/scene/anchor.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"
#include "platform/scene/transform.hpp"

namespace gridline {

class Engine;
class Scene;

// Layer that casts never hit.
inline constexpr int kIgnoreRaycastLayer = 2;

// A scene object: name, tag, layer, active flag, a transform, components and children.
// Objects are created through a Scene (or Engine::Instantiate) and owned by their parent or by
// the scene; everything else refers to them through ObjectRef.
class Object : public Anchored {
 public:
  // Only scenes and the engine make objects; the key keeps make_unique usable for them.
  class Key {
    Key() = default;
    friend class Scene;
    friend class Engine;
  };
  Object(Key, Scene& scene, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) {
    GRIDLINE_ASSERT(layer >= 0 && layer < 32, "layers are 0 to 31");
    layer_ = layer;
  }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // True from Destroy() until the object is gone at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  Engine& engine() const;

  Object* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  Object& child(std::size_t i) const { return *children_[i]; }
  // Moves this object under `parent` (nullptr: to the scene's roots), keeping its world pose
  // when `keepWorldPose` is set.
  void SetParent(Object* parent, bool keepWorldPose = true);
  bool IsDescendantOf(const Object& ancestor) const;
  // "/Canvas/Board" style path from the scene root.
  std::string Path() const;

  // Child by relative path ("Board/Best"), inactive children included.
  Object* FindChild(std::string_view relativePath) const;
  // First of this object and its descendants, depth first in hierarchy order, inactive
  // included, whose name is exactly `name`.
  Object* FindDescendant(std::string_view name);
  // Visits this object and all descendants depth first; `includeInactive` false skips inactive
  // subtrees. The visitor must not add or remove children.
  void ForEachDescendant(const std::function<void(Object&)>& visit, bool includeInactive = true);

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    ForEachDescendant(
        [&](Object& o) {
          if (!found) found = o.GetComponent<T>();
        },
        includeInactive);
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachDescendant(
        [&](Object& o) {
          for (T* t : o.GetComponents<T>())
            out.push_back(t);
        },
        includeInactive);
    return out;
  }
  std::size_t componentCount() const { return components_.size(); }
  Component& component(std::size_t i) const { return *components_[i]; }

  // Calls OnTriggerEnter on this object's enabled components.
  void SendTriggerEnter(Collider& other);

 private:
  friend class Scene;
  friend class Engine;
  friend class Component;

  void Attach(std::unique_ptr<Component> component);
  // Runs Awake/OnEnable or OnDisable where the active state of the subtree changed. The
  // whole subtree's flags change first, so a waking component sees its siblings as active.
  void RefreshActive(bool parentActive);
  void MarkActive(bool parentActive, std::vector<Object*>& changed);
  void SendActivation();
  void SetSceneRecursive(Scene& scene);
  std::unique_ptr<Object> DetachFromParent();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set once the object is live in a running scene
  bool live_ = false;
  bool destroyPending_ = false;
  Transform transform_{this};
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace gridline
