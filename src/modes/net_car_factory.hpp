#pragma once

#include "platform/rooms/room_service.hpp"

namespace gridline {

class Engine;

// The room service's templates for networked cars: "Net" + a car template's name, copied from
// the car holder into the engine's active scene.
RoomService::ObjectFactory NetCarFactory(Engine& engine);

}  // namespace gridline
