#pragma once

#include <string>
#include <string_view>

namespace gridline {

// The template's name of a spawned copy: the copy's name cut before the engine's "(Clone)"
// suffix (and any suffix a copy of a copy piled on). A name without the suffix is kept whole.
std::string BaseCarName(std::string_view copyName);

// Scene names of the spawned cars, which tell grid slot and driver apart in the hierarchy and
// the log: "0-" + base + "-player" and slot + "-" + base + "-device".
std::string PlayerCarName(std::string_view baseName);
std::string OpponentCarName(int slot, std::string_view baseName);
// The base name back from a grid name ("3-Hornet-device" gives "Hornet"; template names may
// hold dashes themselves). A name of neither form is kept whole.
std::string BaseNameOfGridCar(std::string_view gridName);

// The room service's name for a car template's networked twin: "Net" + the template's name,
// and the template's name back from it ("" for a name of another form).
std::string NetTemplateName(std::string_view templateName);
std::string TemplateOfNetName(std::string_view netName);

// Text of a car's floating name label: "@" + the driver's name in lower case ("@device" for an
// opponent). Only ASCII letters change case; other UTF-8 text is kept byte for byte.
std::string NameLabel(std::string_view playerName);

}  // namespace gridline
