#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gridline {

class Engine;
class Object;
class PhysicsWorld;

// One loaded scene: its root objects and its physics world. Scenes are made by the Engine from
// registered builders; ending a scene destroys its objects (their handles test false) and then
// its physics world.
class Scene {
 public:
  class Key {
    Key() = default;
    friend class Engine;
  };
  Scene(Key, Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return *engine_; }

  // A new object under `parent`, or a new root. In a running scene its components wake as
  // they are added; while a builder runs, everything wakes once the builder returns.
  Object& CreateObject(std::string name, Object* parent = nullptr);

  std::size_t rootCount() const { return roots_.size(); }
  Object& root(std::size_t i) const { return *roots_[i]; }

  // Object at an absolute path ("/Canvas/Board"; the leading slash is optional). Only active
  // objects are found, as a player would see them; use Object::FindDescendant for hidden ones.
  Object* Find(std::string_view path) const;
  // First object, depth first from the roots, with this exact name.
  Object* FindByName(std::string_view name, bool includeInactive = false) const;
  Object* FindWithTag(std::string_view tag) const;
  std::vector<Object*> FindAllWithTag(std::string_view tag) const;
  void ForEachObject(const std::function<void(Object&)>& visit, bool includeInactive = true) const;

  // Created on first use; stepped by the engine at the fixed step.
  PhysicsWorld& physics();
  bool hasPhysics() const { return physics_ != nullptr; }

 private:
  friend class Engine;
  friend class Object;

  void AdoptRoot(std::unique_ptr<Object> object);
  std::unique_ptr<Object> ReleaseRoot(Object& object);
  void DestroyAllObjects();

  Engine* engine_;
  std::string name_;
  bool running_ = false;
  std::vector<std::unique_ptr<Object>> roots_;
  std::unique_ptr<PhysicsWorld> physics_;
};

using SceneBuilder = std::function<void(Scene&)>;

}  // namespace gridline
