/*
 * Maps a networked car's name to a template in the car holder and instantiates it, returning null
 * when either is missing.
 */
#include "modes/net_car_factory.hpp"

#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"
#include "race/car_holder.hpp"
#include "race/car_naming.hpp"

namespace gridline {

RoomService::ObjectFactory NetCarFactory(Engine& engine) {
  // Captures the engine by reference, so the engine must outlive every call.
  return [&engine](const std::string& name, Vec3 at, Quat rotation) -> Object* {
    const std::string templateName = TemplateOfNetName(name);
    CarHolder* holder = CarHolder::instance.get();
    if (templateName.empty() || !holder) return nullptr;
    for (const ObjectRef& source : holder->cars) {
      if (!source || source->name() != templateName) continue;
      Object& car = engine.Instantiate(*source, at, rotation);
      // A copy of an inactive template is switched on here.
      if (!car.activeSelf()) car.SetActive(true);
      return &car;
    }
    return nullptr;
  };
}

}  // namespace gridline
