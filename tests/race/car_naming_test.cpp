/*
 * Checks how car names are built for the grid and taken apart again. A copy suffix comes off
 * first, the slot number and role are then put around the base name, and the inverse removes them
 * to give the base name back. Driver labels are covered separately. The checks run over tables of
 * inputs with expected texts, and most failures print the input.
 */
#include "race/car_naming.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridline {
namespace {

TEST(CarNamingTest, BaseNameDropsTheCopySuffix) {
  struct Case {
    std::string copy, base;
  };
  // The suffix is removed repeatedly, so a copy of a copy still gives "Sprinter". A name made of
  // nothing but the suffix becomes empty.
  const std::vector<Case> cases = {
      {"Sprinter(Clone)", "Sprinter"},
      {"Sprinter", "Sprinter"},
      {"Sprinter(Clone)(Clone)", "Sprinter"},
      {"Big Red(Clone)", "Big Red"},
      {"(Clone)", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BaseCarName(c.copy), c.base) << c.copy;
}

TEST(CarNamingTest, GridNames) {
  EXPECT_EQ(PlayerCarName("Sprinter"), "0-Sprinter-player");
  struct Case {
    int slot;
    std::string base, name;
  };
  const std::vector<Case> cases = {
      {1, "Sprinter", "1-Sprinter-device"},
      {3, "Vortex", "3-Vortex-device"},
      {7, "Big Red", "7-Big Red-device"},
      {12, "Vortex", "12-Vortex-device"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OpponentCarName(c.slot, c.base), c.name);
  // The suffix has to come off before the grid name is built, or it would end up in the middle of
  // the name.
  EXPECT_EQ(PlayerCarName(BaseCarName("Vortex(Clone)")), "0-Vortex-player");
}

TEST(CarNamingTest, GridNamesGiveTheirBaseNameBack) {
  struct Case {
    std::string name, base;
  };
  // Only the outer parts are removed: "12-Big-Red-device" loses "12-" and "-device" and keeps its
  // inner dash. Without a leading number and a known ending, the name comes back whole.
  const std::vector<Case> cases = {
      {"0-Sprinter-player", "Sprinter"},
      {"3-Vortex-device", "Vortex"},
      {"12-Big-Red-device", "Big-Red"},  // a template name with a dash
      {"7-Big Red-device", "Big Red"},
      {"Vortex", "Vortex"},  // not a grid name: kept
      {"x-Vortex-device", "x-Vortex-device"},
      {"3-Vortex-online", "3-Vortex-online"},
      {"3--device", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BaseNameOfGridCar(c.name), c.base) << c.name;
  EXPECT_EQ(BaseNameOfGridCar(OpponentCarName(5, "Mule")), "Mule");
  EXPECT_EQ(BaseNameOfGridCar(PlayerCarName("Hornet")), "Hornet");
}

TEST(CarNamingTest, LabelsAreLowerCasedWithAnAt) {
  struct Case {
    std::string name, label;
  };
  // Only ASCII letters are lowered. The two UTF-8 bytes of the U with umlaut pass through
  // unchanged.
  const std::vector<Case> cases = {
      {"Device", "@device"},
      {"Player", "@player"},
      {"MaxPower99", "@maxpower99"},
      {"already lower", "@already lower"},
      {"", "@"},
      {"J\xC3\x9CRGEN", "@j\xC3\x9Crgen"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NameLabel(c.name), c.label) << c.name;
}

}  // namespace
}  // namespace gridline
