#pragma once

#include <cstdint>

#include "platform/scene/component.hpp"

namespace gridline {

// Marks a scene object as networked: every player in the room has a copy with the same view
// id; the owner's copy moves the others (RoomService sends its transform).
class NetworkView : public Behaviour<NetworkView> {
 public:
  unsigned callbacks() const override { return 0; }

  std::uint32_t viewId = 0;
  int owner = 0;  // actor number
  bool isMine = false;
};

// Implemented by components that want to know when the room service made their object, on the
// owner's machine (`sender` is the local actor) or on another's.
class NetworkInstantiateTarget {
 public:
  virtual void OnNetworkInstantiate(int senderActor, bool byLocalClient) = 0;

 protected:
  ~NetworkInstantiateTarget() = default;
};

}  // namespace gridline
