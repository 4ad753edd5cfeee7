#pragma once

#include <cstdint>

#include "platform/math/quat.hpp"
#include "platform/math/vec3.hpp"

namespace gridline {

class Object;

// World pose of a transform, resolved through its parents in one walk.
struct WorldPose {
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::One();
};

// Position (m), rotation and scale of an object, local to its parent; world values are derived
// through the parent chain. Scale is applied before rotation; under a rotated, non-uniformly
// scaled parent the world scale is an approximation, as in most engines.
class Transform {
 public:
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat r);
  void SetLocalScale(Vec3 s);
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }

  WorldPose worldPose() const;
  Vec3 position() const { return worldPose().position; }
  Quat rotation() const { return worldPose().rotation; }
  Vec3 lossyScale() const { return worldPose().scale; }
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  void SetPositionAndRotation(Vec3 world, Quat worldRotation);

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return Inverse(rotation()) * world; }

  void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
  // Rotates by Euler angles (degrees) about the object's own axes.
  void Rotate(Vec3 degrees) { SetLocalRotation(localRotation_ * Quat::Euler(degrees)); }
  void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

  Object& object() const { return *owner_; }
  Transform* parent() const;
  // Changes with every change of this transform's own local values: each change takes the
  // engine's next number, so a later change anywhere has a higher one.
  std::uint64_t version() const { return version_; }
  // The highest version on the chain up to the root: it moves whenever this transform or an
  // ancestor changed, or the object moved under another parent, so an unchanged world pose is
  // known without composing it.
  std::uint64_t chainVersion() const;

 private:
  friend class Object;
  friend class Engine;
  explicit Transform(Object* owner) : owner_(owner) {}
  // A copy keeps the local values only: its world pose is its own chain's.
  Transform(const Transform& o)
      : owner_(o.owner_),
        localPosition_(o.localPosition_),
        localRotation_(o.localRotation_),
        localScale_(o.localScale_),
        version_(o.version_) {}
  Transform& operator=(const Transform& o) {
    owner_ = o.owner_;
    localPosition_ = o.localPosition_;
    localRotation_ = o.localRotation_;
    localScale_ = o.localScale_;
    version_ = o.version_;
    worldFor_ = kNoPose;
    return *this;
  }

  Object* owner_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  void Touch();

  std::uint64_t version_ = 0;
  // The world pose as last composed, and the chain version it was composed at: most callers
  // ask again before anything on the chain moved.
  static constexpr std::uint64_t kNoPose = ~std::uint64_t{0};
  mutable WorldPose world_;
  mutable std::uint64_t worldFor_ = kNoPose;
};

}  // namespace gridline
