/*
 * Claims the shared instance on waking; CarDriver spawns nothing without one.
 */
#include "race/car_holder.hpp"

#include "platform/engine/single_instance.hpp"

namespace gridline {

void CarHolder::Awake() {
  ClaimSingleInstance(*this, instance);
}

}  // namespace gridline
