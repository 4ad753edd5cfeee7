#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/scene/anchor.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class Collider;
class Engine;
class Object;
class Scene;
class Transform;
struct Time;

using RoutineId = std::uint64_t;

// Base of every game and engine component. The engine calls the virtual hooks below at the
// moments docs/frame-order.md lists; a component overrides only those it needs.
//
// Components are copied when their object is instantiated: a subclass derives from
// Behaviour<Self> to get Clone() from its copy constructor, and overrides RemapRefs() to list
// the handles it holds so that handles into the copied tree follow the copy.
// The per-frame callbacks, each run as one pass over the components that implement it.
enum CallbackMask : unsigned {
  kFixedUpdateCallback = 1,
  kUpdateCallback = 2,
  kLateUpdateCallback = 4,
  kOnGUICallback = 8,
  kAllFrameCallbacks = 15,
};
inline constexpr std::size_t kFrameCallbackCount = 4;

class Component : public Anchored {
 public:
  virtual ~Component() = default;
  Component& operator=(const Component&) = delete;

  // Called once, when the component first finds itself on an active object in a running scene.
  virtual void Awake() {}
  virtual void OnEnable() {}
  // Called once, before the component's first FixedUpdate or Update.
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  virtual std::unique_ptr<Component> Clone() const = 0;
  // Which of the per-frame callbacks this component implements (a CallbackMask); the engine
  // calls only those, so the many components that only sit in a scene cost no frame time.
  virtual unsigned callbacks() const { return kAllFrameCallbacks; }
  virtual void RemapRefs(const RefRemap& /*remap*/) {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  Object& object() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;
  const Time& time() const;

  // Runs `fn` once `seconds` of game time have passed. The routine belongs to this component:
  // it is dropped when the component is destroyed or its object is deactivated.
  RoutineId After(float seconds, std::function<void()> fn);
  void CancelRoutine(RoutineId id);
  void CancelAllRoutines();

 protected:
  Component() = default;
  Component(const Component& o) : Anchored(o), enabled_(o.enabled_) {}

 private:
  friend class Object;
  friend class Engine;

  // The one place that sends OnEnable/OnDisable, so they always alternate.
  void SendEnabled(bool on);

  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroying_ = false;
  bool enableSent_ = false;    // OnEnable sent and not yet matched by OnDisable
  std::size_t liveIndex_ = 0;  // slot in the engine's update list once awoken
  unsigned passMask_ = 0;      // the frame passes it was registered for
  std::array<std::size_t, kFrameCallbackCount> passIndex_{};  // slots in the pass lists
};

// The frame callbacks `T` itself declares (or inherits from a class below Component).
template <class T>
constexpr unsigned CallbacksOf() {
  unsigned mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    mask |= kFixedUpdateCallback;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
    mask |= kUpdateCallback;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    mask |= kLateUpdateCallback;
  if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) mask |= kOnGUICallback;
  return mask;
}

// CRTP helper: Clone() through the subclass's copy constructor.
template <class Self>
class Behaviour : public Component {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }
  // A subclass of Self that adds a frame callback must override this with CallbacksOf<>.
  unsigned callbacks() const override { return CallbacksOf<Self>(); }
};

}  // namespace gridline
