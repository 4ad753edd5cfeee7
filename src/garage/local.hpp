#pragma once

#include <map>
#include <string>

#include "platform/scene/component.hpp"

namespace gridline {

// The garage's captions and messages (and two of the race) in the device's language, looked up
// by their English key. Creating a Local fills both tables for the engine's system language:
// French, German, Spanish or Italian, and English for any other. The tables live as long as
// the process; each filling overwrites what an earlier one wrote.
class Local : public Behaviour<Local> {
 public:
  static inline std::map<std::string, std::string> loc;  // key -> text
  static inline std::map<std::string, int> size;         // key -> font size of its caption

  void Awake() override;
};

// Fills the tables for `language` (an ISO 639 code) and returns the log line that goes with it
// ("" for English and every language without a table of its own).
std::string FillLocalTables(const std::string& language);

}  // namespace gridline
