#pragma once

#include "platform/rooms/network_view.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// On every networked car: a copy the room service made for another player's car becomes a
// remote car here, moved only by its owner's stream, still counting laps, showing its driver
// and taking a place in the grid.
class ObservableScript : public Behaviour<ObservableScript>, public NetworkInstantiateTarget {
 public:
  unsigned callbacks() const override { return 0; }
  void OnNetworkInstantiate(int senderActor, bool byLocalClient) override;
};

}  // namespace gridline
