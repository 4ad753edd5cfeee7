/*
 * Converts room protocol values to bytes and back by shifting single bytes, so the host's byte
 * order does not matter. An event payload opens with a tag byte, the variant's index, and Data()
 * in the reader switches on it; lists put a 16-bit count ahead of their items. Reads take their
 * bytes through Take(), and once it has failed, later reads yield zeros or empty values until the
 * caller asks ok().
 */
#include "platform/rooms/wire.hpp"

#include <cmath>
#include <cstring>

namespace gridline {

namespace {

// The payload kinds on the wire, in the order of EventData's alternatives.
enum class DataKind : std::uint8_t { Bool, Int, String, Ints, Strings, IntLists };

}  // namespace

// Data() in the writer narrows list counts to 16 bits without testing them, and the reader fails a
// payload past these limits, so this test belongs before writing.
bool EventDataFits(const EventData& data) {
  return std::visit(
      [](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return v.size() <= kMaxEventString;
        } else if constexpr (std::is_same_v<T, std::vector<int>>) {
          return v.size() <= kMaxEventItems;
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          if (v.size() > kMaxEventItems) return false;
          for (const std::string& x : v)
            if (x.size() > kMaxEventString) return false;
          return true;
        } else if constexpr (std::is_same_v<T, std::vector<std::vector<int>>>) {
          if (v.size() > kMaxEventItems) return false;
          for (const std::vector<int>& inner : v)
            if (inner.size() > kMaxEventItems) return false;
          return true;
        } else {
          return true;
        }
      },
      data);
}

void WireWriter::U16(std::uint16_t v) {
  U8(static_cast<std::uint8_t>(v));
  U8(static_cast<std::uint8_t>(v >> 8));
}

void WireWriter::U32(std::uint32_t v) {
  // Low half first: 0x12345678 goes out as 78 56 34 12.
  U16(static_cast<std::uint16_t>(v));
  U16(static_cast<std::uint16_t>(v >> 16));
}

void WireWriter::F32(float v) {
  std::uint32_t bits;
  // Copies the bit pattern; a cast would convert the value and lose the fraction.
  std::memcpy(&bits, &v, sizeof bits);
  U32(bits);
}

void WireWriter::String(const std::string& s) {
  // The prefix holds 16 bits, so a longer string is cut to 65535 bytes. Prefix and body share n,
  // which keeps the following values aligned.
  const std::size_t n = s.size() < 0xffff ? s.size() : 0xffff;
  U16(static_cast<std::uint16_t>(n));
  bytes_.insert(bytes_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

void WireWriter::Vector(Vec3 v) {
  F32(v.x);
  F32(v.y);
  F32(v.z);
}

void WireWriter::Rotation(Quat q) {
  F32(q.x);
  F32(q.y);
  F32(q.z);
  F32(q.w);
}

void WireWriter::Data(const EventData& data) {
  U8(static_cast<std::uint8_t>(data.index()));
  std::visit(
      [this](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          U8(v ? 1 : 0);
        } else if constexpr (std::is_same_v<T, int>) {
          I32(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          String(v);
        } else if constexpr (std::is_same_v<T, std::vector<int>>) {
          U16(static_cast<std::uint16_t>(v.size()));
          for (int x : v)
            I32(x);
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          U16(static_cast<std::uint16_t>(v.size()));
          for (const std::string& x : v)
            String(x);
        } else {
          // Each inner list has its own count: {{7}, {}} becomes 02 00, then 01 00 07 00 00 00,
          // then 00 00.
          U16(static_cast<std::uint16_t>(v.size()));
          for (const std::vector<int>& inner : v) {
            U16(static_cast<std::uint16_t>(inner.size()));
            for (int x : inner)
              I32(x);
          }
        }
      },
      data);
}

bool WireReader::Take(std::size_t n) {
  // Compares with the bytes left instead of advancing first, so no pointer passes end_. A failed
  // take consumes nothing.
  if (!ok_ || static_cast<std::size_t>(end_ - at_) < n) {
    ok_ = false;
    return false;
  }
  taken_ = at_;
  at_ += n;
  return true;
}

std::uint8_t WireReader::U8() {
  return Take(1) ? taken_[0] : 0;
}

std::uint16_t WireReader::U16() {
  if (!Take(2)) return 0;
  return static_cast<std::uint16_t>(taken_[0] | (taken_[1] << 8));
}

std::uint32_t WireReader::U32() {
  if (!Take(4)) return 0;
  // Widened before shifting: as a promoted int, a top byte of 0x80 or more would not fit after the
  // shift by 24.
  return static_cast<std::uint32_t>(taken_[0]) | (static_cast<std::uint32_t>(taken_[1]) << 8) |
         (static_cast<std::uint32_t>(taken_[2]) << 16) |
         (static_cast<std::uint32_t>(taken_[3]) << 24);
}

float WireReader::F32() {
  const std::uint32_t bits = U32();
  float v;
  std::memcpy(&v, &bits, sizeof v);
  if (!std::isfinite(v)) {
    ok_ = false;
    return 0;
  }
  return v;
}

std::string WireReader::String(std::size_t maxBytes) {
  const std::size_t n = U16();
  if (n > maxBytes || !Take(n)) {
    ok_ = false;
    return {};
  }
  return std::string(reinterpret_cast<const char*>(taken_), n);
}

Vec3 WireReader::Vector() {
  // Declarators are evaluated left to right, which keeps the reads in wire order.
  const float x = F32(), y = F32(), z = F32();
  return {x, y, z};
}

Quat WireReader::Rotation() {
  const float x = F32(), y = F32(), z = F32(), w = F32();
  return {x, y, z, w};
}

EventData WireReader::Data() {
  const auto count = [this] {
    const std::size_t n = U16();
    // Checked before the vector is sized, so a forged count cannot cause a huge allocation. After
    // a failure the count is 0 and the item loops do not run.
    if (n > kMaxEventItems) ok_ = false;
    return ok_ ? n : 0;
  };
  switch (static_cast<DataKind>(U8())) {
    case DataKind::Bool: {
      const std::uint8_t b = U8();
      if (b > 1) ok_ = false;
      return b == 1;
    }
    case DataKind::Int:
      return I32();
    case DataKind::String:
      return String(kMaxEventString);
    case DataKind::Ints: {
      std::vector<int> v(count());
      for (int& x : v)
        x = I32();
      return v;
    }
    case DataKind::Strings: {
      std::vector<std::string> v(count());
      for (std::string& x : v)
        x = String(kMaxEventString);
      return v;
    }
    case DataKind::IntLists: {
      std::vector<std::vector<int>> v(count());
      for (std::vector<int>& inner : v) {
        inner.resize(count());
        for (int& x : inner)
          x = I32();
      }
      return v;
    }
  }
  // Reached for an unknown tag; the false returned is only a filler, to be ignored once ok() is
  // false.
  ok_ = false;
  return false;
}

}  // namespace gridline
