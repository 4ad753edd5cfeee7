/*
 * Checks the byte format of the room messages from both sides. Valid messages are encoded,
 * stripped of their type byte and decoded again, and must come back equal. Damaged bodies, either
 * cut, padded, patched or written by hand, must make Decode return an empty optional. The last
 * test covers the sending side, where EventDataFits applies the size limits before anything is
 * encoded.
 */
#include "platform/rooms/wire.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/rooms/room_messages.hpp"

namespace gridline {
namespace {

// Decode is told the message type by its template argument and reads only the fields, so the
// leading type byte has to go. The packet must hold at least that one byte.
std::vector<std::uint8_t> Body(const std::vector<std::uint8_t>& packet) {
  return {packet.begin() + 1, packet.end()};  // without the type byte
}

template <class M>
std::optional<M> RoundTrip(const M& m) {
  // The bytes stay in a named local while the reader is in use, because it is given only a pointer
  // and a length.
  const std::vector<std::uint8_t> bytes = Body(wire::Encode(m));
  WireReader r(bytes.data(), bytes.size());
  return wire::Decode<M>(r);
}

TEST(RoomWire, EveryPayloadShapeSurvivesTheTrip) {
  // Covers each payload shape at least once, with the largest and smallest int, a negative number,
  // non-ASCII text, inner lists of unequal length and an empty list as edge cases.
  const std::vector<EventData> payloads = {
      true,
      false,
      -123456,
      std::string("naïve ünïcode"),
      std::vector<int>{1, -1, 0x7fffffff, std::numeric_limits<int>::min()},
      std::vector<std::string>{"1001", "Net Player", "3"},
      std::vector<std::vector<int>>{{1, 2, 0, 0, 0, 0, 0, 0}, {7}},
      std::vector<int>{},
  };
  for (const EventData& data : payloads) {
    const auto back = RoundTrip(wire::Event{7, 3, data});
    ASSERT_TRUE(back) << "payload kind " << data.index();
    EXPECT_EQ(back->sender, 7);
    EXPECT_EQ(back->code, 3);
    EXPECT_EQ(back->data, data);
  }
  const wire::Joined joined{"room-4", 2, 1, 8, {{1, "Ana"}, {2, "Bo"}}};
  const auto back = RoundTrip(joined);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->room, "room-4");
  ASSERT_EQ(back->members.size(), 2u);
  EXPECT_EQ(back->members[1].nick, "Bo");
}

// Every cut of a valid message is short, and fails; so does one byte too many.
TEST(RoomWire, ATruncatedOrPaddedMessageIsRefused) {
  const std::vector<std::uint8_t> whole =
      Body(wire::Encode(wire::Instantiated{3, {3001, "NetCar 4", {1, 2, 3}, {0, 0, 0, 1}, 0}}));
  // n runs from 0, an empty body, to one byte short of the whole; the full length is left out
  // because it is valid.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    WireReader r(whole.data(), n);
    EXPECT_FALSE(wire::Decode<wire::Instantiated>(r)) << "cut at " << n;
  }
  std::vector<std::uint8_t> padded = whole;
  // All fields can be read here, so the refusal must come from the byte left over: a decoder has
  // to use up the body exactly.
  padded.push_back(0);
  WireReader r(padded.data(), padded.size());
  EXPECT_FALSE(wire::Decode<wire::Instantiated>(r));
}

struct Bad {
  std::string name;
  std::vector<std::uint8_t> body;  // an Event's fields: sender (2), code (1), payload
};

TEST(RoomWire, ValuesOutOfRangeAreRefused) {
  // Lowest byte first, the order of the wire: 0x7fc00000 becomes 00 00 c0 7f.
  const auto le32 = [](std::uint32_t v) {
    return std::vector<std::uint8_t>{
        static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
        static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  };
  std::vector<std::uint8_t> nanPose =
      Body(wire::Encode(wire::Transforms{0, 5, {{1001, {}, {}, {}}}}));
  // The pose's x: after owner (2), sentMs (4), count (1), view id (4).
  const std::vector<std::uint8_t> nan = le32(0x7fc00000);
  // 2 + 4 + 1 + 4 = 11 bytes precede x. The offset must follow any change to the fields of
  // Transforms, or the patch lands in another field.
  std::copy(nan.begin(), nan.end(), nanPose.begin() + 11);
  WireReader nanReader(nanPose.data(), nanPose.size());
  EXPECT_FALSE(wire::Decode<wire::Transforms>(nanReader)) << "NaN position";

  // Each body starts with sender 1 as {1, 0} and code 3, then the payload kind. Counts take two
  // bytes, low byte first: {0x01, 0x02} is 0x0201 = 513. The list {2, 0, 1, 0, 0, 0} announces two
  // numbers but carries the four bytes of one.
  const std::vector<Bad> cases = {
      {"unknown payload kind", {1, 0, 3, 9}},
      {"a bool that is 2", {1, 0, 3, 0, 2}},
      {"a string longer than allowed", {1, 0, 3, 2, 0x01, 0x02}},  // 513 bytes announced
      {"a string longer than the packet", {1, 0, 3, 2, 10, 0, 'a', 'b'}},
      {"a list of 65 numbers", {1, 0, 3, 3, 65, 0}},
      {"a list longer than the packet", {1, 0, 3, 3, 2, 0, 1, 0, 0, 0}},
      {"inner lists past the limit", {1, 0, 3, 5, 1, 0, 200, 0}},
  };
  for (const Bad& c : cases) {
    WireReader r(c.body.data(), c.body.size());
    EXPECT_FALSE(wire::Decode<wire::Event>(r)) << c.name;
  }
  const std::vector<std::uint8_t> badGroup = {3, 7, 0, 0};  // code 3, receivers 7
  WireReader g(badGroup.data(), badGroup.size());
  EXPECT_FALSE(wire::Decode<wire::RaiseEvent>(g)) << "receiver group 7";
}

TEST(RoomWire, PayloadsPastTheLimitsAreNotSent) {
  // The limit itself still fits and one more does not. The checks below show that the limits also
  // hold inside a list, for each string and each inner list.
  EXPECT_TRUE(EventDataFits(std::vector<int>(kMaxEventItems)));
  EXPECT_FALSE(EventDataFits(std::vector<int>(kMaxEventItems + 1)));
  EXPECT_FALSE(EventDataFits(std::string(kMaxEventString + 1, 'x')));
  EXPECT_FALSE(EventDataFits(std::vector<std::string>{std::string(kMaxEventString + 1, 'x')}));
  EXPECT_FALSE(EventDataFits(std::vector<std::vector<int>>{std::vector<int>(kMaxEventItems + 1)}));
  EXPECT_TRUE(EventDataFits(true));
}

}  // namespace
}  // namespace gridline
