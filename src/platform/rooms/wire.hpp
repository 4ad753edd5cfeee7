#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/quat.hpp"
#include "platform/math/vec3.hpp"
#include "platform/rooms/event_data.hpp"

namespace gridline {

// Writes the room protocol's values, little-endian.
class WireWriter {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v);
  // Up to 65535 bytes; callers keep to the protocol's own, smaller limits.
  void String(const std::string& s);
  void Vector(Vec3 v);
  void Rotation(Quat q);
  void Data(const EventData& data);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads what WireWriter wrote from bytes that came off the network: every read checks what is
// left, and the first failure sticks, so a caller reads a whole message and then asks ok().
class WireReader {
 public:
  WireReader(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  // Finite values only: NaN or infinity fails the message.
  float F32();
  // A string of at most `maxBytes`.
  std::string String(std::size_t maxBytes);
  Vec3 Vector();
  Quat Rotation();
  EventData Data();

  bool ok() const { return ok_; }
  // The message was read whole: nothing failed and nothing is left over.
  bool done() const { return ok_ && at_ == end_; }
  void Fail() { ok_ = false; }

 private:
  bool Take(std::size_t n);

  const std::uint8_t* at_;
  const std::uint8_t* end_;
  const std::uint8_t* taken_ = nullptr;
  bool ok_ = true;
};

}  // namespace gridline
