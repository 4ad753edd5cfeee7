/*
 * Turns the JSON text of a cars file into a CarCatalog, checking values as they are read.
 * LoadCarCatalog reads the file and hands its text to ParseCarCatalog, which calls ReadCar for
 * each array element; ReadCar passes the nested objects on to ReadVehicle and ReadGeometry. A
 * FieldError thrown on the way is caught in ParseCarCatalog and becomes a failed Result, so one
 * bad entry costs the whole catalog. File order is kept, because an entry's index decides whether
 * the car must be free.
 */
#include "content/car_catalog.hpp"

#include <cctype>
#include <cmath>
#include <map>

#include "content/json_fields.hpp"
#include "platform/files/read_file.hpp"

namespace gridline {

namespace {

using content_detail::FieldError;
using content_detail::FieldList;
using content_detail::Fields;
using content_detail::FormatNumber;
using content_detail::IndexPath;
using content_detail::JsonDocument;
using content_detail::Quote;

// The board's car column is 14 characters wide.
constexpr std::size_t kMaxDisplayName = 14;

// Accepts 1 to 32 characters. The casts to unsigned char are needed because the cctype functions
// are undefined for the negative values a plain char can hold.
bool IsTemplateName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  }
  return true;
}

VehicleSettings ReadVehicle(Fields f) {
  VehicleSettings v;
  // The garage tunes top speed as (S - 40) / 40 and the curve as (C - 0.4) / 0.6, both 0..1.
  v.maxForwardSpeed = f.Number("maxForwardSpeed", 40, 80);
  v.maxReverseSpeed = f.Number("maxReverseSpeed", 5, 40);
  v.maxDriveForce = f.Number("maxDriveForce", 1000, 40000);
  v.driveCurveShape = f.Number("driveCurveShape", 0.4f, 1);
  v.brakeForce = f.Number("brakeForce", 1000, 60000);
  v.tyreFriction = f.Number("tyreFriction", 0.5f, 2);
  v.tractionControl = f.Number("tractionControl", 0, 1);
  v.aeroDrag = f.Number("aeroDrag", 0, 2);
  v.maxSteerAngle = f.Number("maxSteerAngle", 10, 45);
  v.highSpeedSteerAngle = f.Number("highSpeedSteerAngle", 1, 45);
  // Each angle has its own range, so the pair still needs comparing: 30 with a maximum of 25 fits
  // both ranges but fails here. Equal angles pass.
  if (v.highSpeedSteerAngle > v.maxSteerAngle) {
    f.Fail("highSpeedSteerAngle", FormatNumber(v.highSpeedSteerAngle) + " is above maxSteerAngle " +
                                      FormatNumber(v.maxSteerAngle));
  }
  f.Finish();
  return v;
}

VehicleGeometry ReadGeometry(Fields f) {
  VehicleGeometry g;
  // The garage's weight bar is full at 3200 kg.
  g.mass = f.Number("mass", 400, 3200);
  g.bodySize = f.Vector("bodySize", {1.2f, 0.6f, 2.5f}, {2.6f, 2.5f, 6});
  g.bodyCenter = f.Vector("bodyCenter", {-0.5f, 0.1f, -1}, {0.5f, 2, 1});
  g.centerOfMass = f.Vector("centerOfMass", {-0.5f, 0, -1.5f}, {0.5f, 1.5f, 1.5f});
  g.wheelBase = f.Number("wheelBase", 1.5f, 4.5f);
  g.trackWidth = f.Number("trackWidth", 1, 2.4f);
  g.wheelRadius = f.Number("wheelRadius", 0.2f, 0.6f);
  g.wheelHeight = f.Number("wheelHeight", 0.15f, 1);
  g.suspensionDistance = f.Number("suspensionDistance", 0.05f, 0.6f);
  g.suspensionStiffness = f.Number("suspensionStiffness", 5000, 200000);
  g.suspensionDamping = f.Number("suspensionDamping", 500, 30000);
  g.frontWheelDrive = f.Bool("frontWheelDrive");
  // Equality fails too: a 4.5 m wheelbase needs a body longer than 4.5 m.
  if (g.wheelBase >= g.bodySize.z) {
    f.Fail("wheelBase", FormatNumber(g.wheelBase) + " m does not fit the body's length " +
                            FormatNumber(g.bodySize.z) + " m");
  }
  // The wheels may stand out a little: a 1.8 m wide body takes a track of up to about 2 m.
  if (g.trackWidth > g.bodySize.x + 0.2f) {
    f.Fail("trackWidth", FormatNumber(g.trackWidth) + " m is wider than the body (" +
                             FormatNumber(g.bodySize.x) + " m) allows");
  }
  f.Finish();
  return g;
}

CarSpec ReadCar(Fields f, std::size_t index) {
  CarSpec car;
  car.name = f.String("name");
  if (!IsTemplateName(car.name)) {
    f.Fail("name", Quote(car.name) +
                       " is not a template name (a letter, then letters, digits, '_' or '-', "
                       "no spaces)");
  }
  car.displayName = f.String("displayName");
  if (car.displayName.empty() || car.displayName.size() > kMaxDisplayName) {
    f.Fail("displayName", Quote(car.displayName) + " must be 1 to " +
                              std::to_string(kMaxDisplayName) +
                              " characters (the board's car column)");
  }
  car.price = f.Integer("price", 0, 1000000);
  // The index counts from zero, so with three starter cars entries 0 to 2 must cost 0, and entry 3
  // onward must not.
  if (index < kStarterCars && car.price != 0) {
    f.Fail("price", "the first " + std::to_string(kStarterCars) +
                        " cars are the free starter cars, so their price must be 0, not " +
                        std::to_string(car.price));
  }
  if (index >= kStarterCars && car.price == 0) {
    f.Fail("price", "only the first " + std::to_string(kStarterCars) + " cars are free");
  }
  car.color = f.Rgb("color");
  car.vehicle = ReadVehicle(f.Object("vehicle"));
  car.geometry = ReadGeometry(f.Object("geometry"));
  f.Finish();
  return car;
}

}  // namespace

// Compares names exactly, case included, and returns a copy of the first match. The names gathered
// on the way serve only the error, which is reached after every car has been passed.
Result<CarSpec> CarCatalog::Find(std::string_view name) const {
  std::string known;
  for (const CarSpec& car : cars) {
    if (car.name == name) return car;
    known += (known.empty() ? "" : ", ") + car.name;
  }
  return Fail(source + ": cars: unknown car " + Quote(name) + " (known: " + known + ")");
}

Result<CarCatalog> ParseCarCatalog(std::string_view text, const std::string& source) {
  try {
    const JsonDocument doc(text);
    Fields top = doc.Top();
    CarCatalog catalog;
    catalog.source = source;
    const FieldList list = top.Array("cars", kMinCars, kMaxCars);
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string path = IndexPath("cars", i);
      CarSpec car = ReadCar(list.Object(i), i);
      // On a duplicate, emplace keeps the earlier entry and `it` points at it: if cars[5] repeats
      // the name of cars[2], the error is raised for entry 5 and cites cars[2]. This has to run
      // before the car is moved into the catalog, while its name is still intact.
      if (auto [it, fresh] = seen.emplace(car.name, i); !fresh) {
        throw FieldError(path + ".name", Quote(car.name) + " is already the name of cars[" +
                                             std::to_string(it->second) + "]");
      }
      catalog.cars.push_back(std::move(car));
    }
    top.Finish();
    return catalog;
  } catch (const FieldError& e) {
    return Fail(source + ": " + e.field() + ": " + e.what());
  }
}

Result<CarCatalog> LoadCarCatalog(const std::filesystem::path& path) {
  Result<std::string> text = ReadFile(path);
  // A failed read has no JSON field to blame, so "(file)" stands in the field's place and the
  // message keeps its three-part form.
  if (!text) return Fail(path.string() + ": (file): " + text.error());
  return ParseCarCatalog(*text, path.string());
}

}  // namespace gridline
