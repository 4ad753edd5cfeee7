#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace gridline {

// The payload of a room event: one of the shapes games send (a flag, a number, a text, a list
// of numbers or texts, a list of number lists).
using EventData = std::variant<bool, int, std::string, std::vector<int>, std::vector<std::string>,
                               std::vector<std::vector<int>>>;

// What a payload may hold, so a packet can never make a receiver allocate much.
inline constexpr std::size_t kMaxEventString = 256;  // bytes
inline constexpr std::size_t kMaxEventItems = 64;    // entries of a list, and of each inner list

// Whether a payload keeps to those limits; one that does not is never sent.
bool EventDataFits(const EventData& data);

}  // namespace gridline
