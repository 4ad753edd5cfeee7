#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/debug/assert.hpp"
#include "platform/scene/anchor.hpp"

namespace gridline {

class Object;
class Component;
class RefRemap;

// Weak handle to a scene object: tests false once the object is destroyed, including when its
// scene ends. Holding one never keeps the object alive.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(Object* object);
  ObjectRef(Object& object) : ObjectRef(&object) {}

  Object* get() const;
  explicit operator bool() const { return get() != nullptr; }
  Object* operator->() const {
    Object* object = get();
    GRIDLINE_ASSERT(object, "dangling ObjectRef");
    return object;
  }
  Object& operator*() const { return *operator->(); }
  bool operator==(const ObjectRef& o) const { return get() == o.get(); }
  void Reset() { anchor_.reset(); }

 private:
  friend class RefRemap;
  std::shared_ptr<Anchor> anchor_;
};

// Weak handle to a component of type T (or a subclass).
template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(std::nullptr_t) {}
  ComponentRef(T* component) {
    // Through the base: a component may have an anchor() of its own (a text anchor).
    if (component) anchor_ = static_cast<const Anchored*>(component)->anchor();
  }
  ComponentRef(T& component) : ComponentRef(&component) {}
  template <class U>
  ComponentRef(const ComponentRef<U>& o) : ComponentRef(static_cast<T*>(o.get())) {}

  T* get() const {
    if (!anchor_ || !anchor_->target) return nullptr;
    return static_cast<T*>(anchor_->target);
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const {
    T* component = get();
    GRIDLINE_ASSERT(component, "dangling ComponentRef");
    return component;
  }
  T& operator*() const { return *operator->(); }
  bool operator==(const ComponentRef& o) const { return get() == o.get(); }
  void Reset() { anchor_.reset(); }

 private:
  friend class RefRemap;
  std::shared_ptr<Anchor> anchor_;
};

// Maps originals to their copies while an object tree is instantiated, so that handles inside
// the copy that point into the original tree point into the copy instead. Handles to anything
// outside the copied tree are left as they are.
class RefRemap {
 public:
  void Add(const Anchored& original, const Anchored& copy) {
    map_[original.anchor().get()] = copy.anchor();
  }

  void operator()(ObjectRef& ref) const { Apply(ref.anchor_); }
  template <class T>
  void operator()(ComponentRef<T>& ref) const {
    Apply(ref.anchor_);
  }
  template <class Ref>
  void operator()(std::vector<Ref>& refs) const {
    for (Ref& r : refs)
      (*this)(r);
  }

 private:
  void Apply(std::shared_ptr<Anchor>& anchor) const {
    if (!anchor) return;
    auto it = map_.find(anchor.get());
    if (it != map_.end()) anchor = it->second;
  }
  std::unordered_map<const Anchor*, std::shared_ptr<Anchor>> map_;
};

}  // namespace gridline
