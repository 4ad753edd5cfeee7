// The shipped cars and the checks on a cars file.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/car_catalog.hpp"
#include "content/content_files.hpp"

namespace gridline {
namespace {

TEST(ShippedCars, LoadWithSixteenOrMoreTemplatesInCarouselOrder) {
  Result<CarCatalog> cars = LoadCarCatalog(CarCatalogPath(DefaultContentDir()));
  ASSERT_TRUE(cars) << cars.error();
  ASSERT_GE(cars->cars.size(), 16u);
  std::set<std::string> names;
  for (std::size_t i = 0; i < cars->cars.size(); ++i) {
    const CarSpec& c = cars->cars[i];
    SCOPED_TRACE(c.name);
    // `insert` reports false in `second` when the name is already in the set, so this fails on a
    // duplicate.
    EXPECT_TRUE(names.insert(c.name).second);
    EXPECT_EQ(c.name.find(' '), std::string::npos);
    // Comparing two truth values checks both directions: every starter is free, and every later
    // car costs something.
    EXPECT_EQ(c.price == 0, i < kStarterCars);
    // The first paid car is skipped because the one before it is a free starter, and the check
    // above already covers its price. From the next car on, each must cost strictly more than the
    // one before.
    if (i > kStarterCars) {
      EXPECT_GT(c.price, cars->cars[i - 1].price) << "prices rise";
    }
    // The garage's tuning rows start at (S - 40) / 40 and (C - 0.4) / 0.6, inside 0..1.
    EXPECT_GE(c.vehicle.maxForwardSpeed, 40);
    // At these limits a speed of 40 starts the row at 0 and 80 starts it at 1. A curve shape of
    // 0.4 gives 0 and a shape of 1 gives 1.
    EXPECT_LE(c.vehicle.maxForwardSpeed, 80);
    EXPECT_GE(c.vehicle.driveCurveShape, 0.4f);
    EXPECT_LE(c.vehicle.driveCurveShape, 1);
    EXPECT_GE(c.vehicle.tractionControl, 0);
    EXPECT_LE(c.vehicle.tractionControl, 1);
    EXPECT_LE(c.geometry.mass, 3200);
  }
}

TEST(ShippedCars, RangeFromLightAndQuickToHeavyAndFast) {
  Result<CarCatalog> cars = LoadCarCatalog(CarCatalogPath(DefaultContentDir()));
  ASSERT_TRUE(cars) << cars.error();
  // The minima start far above and the maxima at zero, so the first car replaces all four.
  float lightest = 1e9f, heaviest = 0, slowest = 1e9f, fastest = 0;
  for (const CarSpec& c : cars->cars) {
    lightest = std::min(lightest, c.geometry.mass);
    heaviest = std::max(heaviest, c.geometry.mass);
    slowest = std::min(slowest, c.vehicle.maxForwardSpeed);
    fastest = std::max(fastest, c.vehicle.maxForwardSpeed);
  }
  // A ratio, so a lightest car of 800 kg would need a heaviest of at least 2000 kg. The speed
  // check below is a plain difference.
  EXPECT_GE(heaviest / lightest, 2.5f);
  EXPECT_GE(fastest - slowest, 25);
  // The dearest car is faster than any starter.
  EXPECT_GT(cars->cars.back().vehicle.maxForwardSpeed, cars->cars[0].vehicle.maxForwardSpeed);
}

// One car as the file writes it; `name` and `price` vary.
std::string CarJson(const std::string& name, int price) {
  // Edit searches this text literally, so changing the spacing, the order or a value here can
  // break the cases below. The "name" key differs in case from "displayName", so a search for the
  // quoted key finds only the former.
  return R"({"name": ")" + name + R"(", "displayName": ")" + name + R"(", "price": )" +
         std::to_string(price) + R"(, "color": [1, 0, 0],
  "vehicle": {"maxForwardSpeed": 60, "maxReverseSpeed": 20, "maxDriveForce": 9000,
    "driveCurveShape": 0.7, "brakeForce": 12000, "tyreFriction": 1.0, "tractionControl": 0.5,
    "aeroDrag": 0.35, "maxSteerAngle": 32, "highSpeedSteerAngle": 8},
  "geometry": {"mass": 1200, "bodySize": [1.8, 0.9, 4.2], "bodyCenter": [0, 0.8, 0],
    "centerOfMass": [0, 0.4, 0.05], "wheelBase": 2.6, "trackWidth": 1.6, "wheelRadius": 0.34,
    "wheelHeight": 0.35, "suspensionDistance": 0.25, "suspensionStiffness": 35000,
    "suspensionDamping": 4500, "frontWheelDrive": false}})";
}

// Builds a valid file of `count` cars, named Car0 upwards. The first three are free and the rest
// cost 100 * i, so Car3 costs 300 and Car4 400, which keeps the prices rising. The default of 12
// is the smallest count the parser accepts.
std::string Catalog(int count = 12) {
  std::string text = R"({"cars": [)";
  for (int i = 0; i < count; ++i) {
    text += (i ? ",\n" : "\n") + CarJson("Car" + std::to_string(i), i < 3 ? 0 : 100 * i);
  }
  return text + "]}";
}

// Replaces the first `from` after the first occurrence of `anchor` (or from the start).
std::string Edit(std::string text, const std::string& from, const std::string& to,
                 const std::string& anchor = "") {
  // A missing anchor gives npos, and a search from npos finds nothing, so both kinds of miss end
  // in the failure below.
  const std::size_t start = anchor.empty() ? 0 : text.find(anchor);
  const std::size_t at = text.find(from, start);
  if (at == std::string::npos || start == std::string::npos) {
    // Without this, a snippet that no longer matches would hand back an unbroken catalog, and the
    // case would fail for a reason that is hard to see.
    ADD_FAILURE() << "no \"" << from << "\" in the test catalog";
    return text;
  }
  return text.replace(at, from.size(), to);
}

TEST(CarCatalogParse, TheTestCatalogIsValid) {
  // The broken cases mostly start from this text and change one thing, so it has to parse cleanly
  // for their errors to be traced to that change. The second argument is only the name used in
  // messages; the content comes from the string.
  Result<CarCatalog> cars = ParseCarCatalog(Catalog(), "content/cars.json");
  ASSERT_TRUE(cars) << cars.error();
  EXPECT_EQ(cars->cars.size(), 12u);
  EXPECT_EQ(cars->cars[4].vehicle.maxDriveForce, 9000);
  EXPECT_EQ(cars->cars[4].geometry.bodySize, (Vec3{1.8f, 0.9f, 4.2f}));
}

struct BrokenCars {
  const char* label;
  std::string text;
  const char* error;
};

class CarCatalogErrors : public ::testing::TestWithParam<BrokenCars> {};

TEST_P(CarCatalogErrors, NameTheFileAndTheField) {
  Result<CarCatalog> cars = ParseCarCatalog(GetParam().text, "content/cars.json");
  ASSERT_FALSE(cars);
  // The whole message is compared, so rewording an error in the parser means updating the table
  // below.
  EXPECT_EQ(cars.error(), GetParam().error);
}

// Without an anchor Edit changes the first match, which lies in cars[0]; an anchor such as "Car2"
// moves the change to cars[2]. A duplicate is reported at the later car, and a misspelt required
// field as missing, not as unknown. The counts 11 and 65 lie one outside the accepted 12 to 64.
// The number 1e999 is too large for a double, so it tests the finite check.
INSTANTIATE_TEST_SUITE_P(
    Snippets, CarCatalogErrors,
    ::testing::Values(
        BrokenCars{"MissingField", Edit(Catalog(), R"("brakeForce": 12000, )", ""),
                   "content/cars.json: cars[0].vehicle.brakeForce: missing"},
        BrokenCars{"TopSpeedTooHigh",
                   Edit(Catalog(), R"("maxForwardSpeed": 60)", R"("maxForwardSpeed": 95)", "Car2"),
                   "content/cars.json: cars[2].vehicle.maxForwardSpeed: 95 is out of range (40 "
                   "to 80)"},
        BrokenCars{"CurveTooFlat",
                   Edit(Catalog(), R"("driveCurveShape": 0.7)", R"("driveCurveShape": 0.2)"),
                   "content/cars.json: cars[0].vehicle.driveCurveShape: 0.2 is out of range "
                   "(0.4 to 1)"},
        BrokenCars{"NonFinite", Edit(Catalog(), R"("aeroDrag": 0.35)", R"("aeroDrag": 1e999)"),
                   "content/cars.json: cars[0].vehicle.aeroDrag: must be a finite number"},
        BrokenCars{"NotANumber", Edit(Catalog(), R"("mass": 1200)", R"("mass": "heavy")"),
                   "content/cars.json: cars[0].geometry.mass: must be a number, not a string"},
        BrokenCars{"SpaceInName", Edit(Catalog(), R"("name": "Car0")", R"("name": "Big Car")"),
                   "content/cars.json: cars[0].name: \"Big Car\" is not a template name (a "
                   "letter, then letters, digits, '_' or '-', no spaces)"},
        BrokenCars{"StarterNotFree", Edit(Catalog(), R"("price": 0)", R"("price": 500)", "Car1"),
                   "content/cars.json: cars[1].price: the first 3 cars are the free starter "
                   "cars, so their price must be 0, not 500"},
        BrokenCars{"DuplicateName", Edit(Catalog(), R"("name": "Car5")", R"("name": "Car1")"),
                   "content/cars.json: cars[5].name: \"Car1\" is already the name of cars[1]"},
        BrokenCars{"TooFewCars", Catalog(11),
                   "content/cars.json: cars: has 11 entries, at least 12 needed"},
        BrokenCars{"TooManyCars", Catalog(65),
                   "content/cars.json: cars: has 65 entries, 64 at most"},
        // Small as a file, huge as a tree: stopped while parsing.
        BrokenCars{"NestedTooDeep",
                   "{\"cars\": " + std::string(1 << 20, '[') + std::string(1 << 20, ']') + "}",
                   "content/cars.json: cars[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nests "
                   "lists and objects more than 16 deep"},
        BrokenCars{"TooManyValues",
                   [] {
                     // Built by a lambda called on the spot, because the table needs an expression
                     // and this text needs a loop. The list ends up with 200001 values, about
                     // twice the limit of 100000.
                     std::string text = "{\"cars\": [0";
                     for (int i = 0; i < 200000; ++i)
                       text += ", 0";
                     return text + "]}";
                   }(),
                   "content/cars.json: (file): holds more than 100000 values, far more than a "
                   "content file needs"},
        BrokenCars{"SteeringNarrowsWithSpeed",
                   Edit(Catalog(), R"("highSpeedSteerAngle": 8)", R"("highSpeedSteerAngle": 40)"),
                   "content/cars.json: cars[0].vehicle.highSpeedSteerAngle: 40 is above "
                   "maxSteerAngle 32"},
        BrokenCars{"WheelsLongerThanBody",
                   Edit(Catalog(), R"("wheelBase": 2.6)", R"("wheelBase": 4.4)"),
                   "content/cars.json: cars[0].geometry.wheelBase: 4.4 m does not fit the "
                   "body's length 4.2 m"},
        BrokenCars{"MisspeltField", Edit(Catalog(), R"("tyreFriction")", R"("tireFriction")"),
                   "content/cars.json: cars[0].vehicle.tyreFriction: missing"},
        BrokenCars{"UnknownField", Edit(Catalog(), R"("price": 0,)", R"("price": 0, "turbo": 1,)"),
                   "content/cars.json: cars[0].turbo: unknown field (misspelt?)"},
        BrokenCars{"NotJson", "{\"cars\": [\n  {\"name\": }\n]}",
                   "content/cars.json: (file): not valid JSON at line 2, column 12: syntax error "
                   "while parsing value - unexpected '}'; expected '[', '{', or a literal"}),
    [](const ::testing::TestParamInfo<BrokenCars>& info) { return info.param.label; });

TEST(CarCatalogFind, UnknownCarIsAnErrorNamingTheKnownOnes) {
  Result<CarCatalog> cars = ParseCarCatalog(Catalog(), "content/cars.json");
  ASSERT_TRUE(cars) << cars.error();
  EXPECT_EQ(cars->Find("Car3")->name, "Car3");
  Result<CarSpec> missing = cars->Find("Nope");
  ASSERT_FALSE(missing);
  // Calling `rfind` with position 0 matches only at the start, so this tests a prefix and leaves
  // the rest of the list of known names open.
  EXPECT_EQ(
      missing.error().rfind("content/cars.json: cars: unknown car \"Nope\" (known: Car0, ", 0), 0u)
      << missing.error();
}

TEST(CarCatalogLoad, AMissingFileIsAnError) {
  Result<CarCatalog> cars = LoadCarCatalog("/nonexistent/cars.json");
  ASSERT_FALSE(cars);
  // The last part is the operating system's own text for a file that does not exist.
  EXPECT_EQ(cars.error(),
            "/nonexistent/cars.json: (file): cannot be read: No such file or directory");
}

}  // namespace
}  // namespace gridline
