/*
 * Prints the car catalog as a fixed-width table on stdout. The subcommand's callback stores
 * RunCars in `action`, so the catalog is read when the caller invokes it and not during parsing.
 * It loads just the catalog file, without the rest of the game content or a profile.
 */
#include "app/gridline/cars_command.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/gridline/exit_codes.hpp"
#include "content/car_catalog.hpp"
#include "content/content_files.hpp"
#include "platform/log/log.hpp"
#include "platform/text/terminal_text.hpp"

namespace gridline {

namespace {

// A catalog that cannot be loaded counts as invalid input and gives the usage exit code, with
// nothing printed to stdout.
int RunCars(const std::string& contentDir, Log& log) {
  Result<CarCatalog> catalog = LoadCarCatalog(CarCatalogPath(contentDir));
  if (!catalog) {
    log.Error(catalog.error());
    return kExitUsage;
  }
  // The widths here and in the row format, including the 12 and 15 given to PadToColumns, have to
  // change together.
  std::printf("%-3s %-12s %-15s %7s %9s %9s %7s %6s %5s\n", "N", "template", "name", "price",
              "top km/h", "drive N", "mass", "grip", "drive");
  for (std::size_t i = 0; i < catalog->cars.size(); ++i) {
    const CarSpec& c = catalog->cars[i];
    // Names come from the content file: escaped, and padded by the columns they take.
    std::printf("%-3zu %s %s %7d %9.0f %9.0f %7.0f %6.2f %5s\n", i,
                PadToColumns(EscapeForTerminal(c.name), 12).c_str(),
                PadToColumns(EscapeForTerminal(c.displayName), 15).c_str(), c.price,
                static_cast<double>(c.vehicle.maxForwardSpeed),
                static_cast<double>(c.vehicle.maxDriveForce), static_cast<double>(c.geometry.mass),
                static_cast<double>(c.vehicle.tyreFriction),
                c.geometry.frontWheelDrive ? "front" : "rear");
  }
  return kExitOk;
}

}  // namespace

void AddCarsCommand(CLI::App& app, const std::string& contentDir, Log& log,
                    std::function<int()>& action) {
  CLI::App* cars = app.add_subcommand(
      "cars", "List the car templates in carousel order: price, top speed, drive force, mass");
  // Captured by reference: `contentDir`, `log` and `action` must outlive the parse and the run.
  cars->callback([&] { action = [&] { return RunCars(contentDir, log); }; });
}

}  // namespace gridline
