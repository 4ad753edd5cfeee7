#include "vehicle/wheel_friction.hpp"

#include <sstream>

#include "platform/engine/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

void WheelFriction::Start() {
  wheel = ComponentRef<WheelCollider>(object().GetComponent<WheelCollider>());
}

void WheelFriction::FixedUpdate() {
  if (!wheel) return;
  WheelHit hit;
  if (!wheel->GetGroundHit(hit)) return;
  // The surface as it is now; the value read at the hit if it has gone since.
  const float s = hit.collider ? hit.collider->material().staticFriction : hit.staticFriction;

  WheelFrictionCurve forward = wheel->forwardFriction();
  forward.stiffness = s;
  wheel->SetForwardFriction(forward);
  std::ostringstream line;
  line << "hit friction: " << s;
  engine().log().Info(line.str());

  WheelFrictionCurve sideways = wheel->sidewaysFriction();
  sideways.stiffness = s;
  wheel->SetSidewaysFriction(sideways);
}

}  // namespace gridline
