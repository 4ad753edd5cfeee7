/*
 * Boils a race's outcome down to one 64-bit FNV-1a hash and prints it as hex. RaceFingerprint
 * feeds the fields in a fixed order into one Fnv1a, whose typed methods all end in Bytes. Order,
 * field widths and list lengths are therefore part of the number: after a field is added or moved,
 * values stored earlier no longer match.
 */
#include "modes/race_fingerprint.hpp"

#include <bit>
#include <cstdio>
#include <string_view>

#include "modes/headless_race.hpp"

namespace gridline {

namespace {

// FNV-1a, 64 bits: simple, and the same on every machine.
class Fnv1a {
 public:
  void Bytes(std::string_view bytes) {
    for (const char c : bytes) {
      // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
      // give other hashes on other machines.
      hash_ ^= static_cast<unsigned char>(c);
      hash_ *= 0x100000001B3ull;
    }
  }
  // The length goes in first, so neighbouring texts cannot run together: "ab", "c" and "a", "bc"
  // feed different bytes.
  void Text(std::string_view text) {
    Int(static_cast<std::int64_t>(text.size()));
    Bytes(text);
  }
  void Int(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    // Low byte first by shifting, not by reading memory, so the machine's byte order does not
    // matter.
    for (int shift = 0; shift < 64; shift += 8) {
      const char byte = static_cast<char>((u >> shift) & 0xFF);
      Bytes(std::string_view(&byte, 1));
    }
  }
  // The float's bits, so a change in the last place shows.
  void Float(float v) { Int(std::bit_cast<std::uint32_t>(v)); }
  void Vector(const Vec3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
  void Rotation(const Quat& q) {
    Float(q.x);
    Float(q.y);
    Float(q.z);
    Float(q.w);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace

std::uint64_t RaceFingerprint(const RaceOutcome& outcome) {
  Fnv1a h;
  h.Int(outcome.ended ? 1 : 0);
  h.Float(outcome.raceSeconds);
  h.Int(outcome.frames);
  h.Int(static_cast<std::int64_t>(outcome.board.size()));
  for (const BoardRow& row : outcome.board) {
    h.Text(row.placeAndDriver);
    h.Text(row.car);
    h.Text(row.time);
    h.Text(row.bonus);
  }
  h.Int(static_cast<std::int64_t>(outcome.results.size()));
  for (const CarResult& row : outcome.results) {
    h.Int(row.carindex);
    h.Text(row.playername);
    h.Text(row.carname);
    h.Float(row.time);
    h.Int(row.mine ? 1 : 0);
  }
  h.Int(static_cast<std::int64_t>(outcome.cars.size()));
  for (const RaceCarSummary& car : outcome.cars) {
    h.Text(car.name);
    h.Int(car.lapsDone);
    h.Vector(car.position);
    h.Rotation(car.rotation);
    h.Vector(car.velocity);
    h.Vector(car.angularVelocity);
  }
  // Only the change goes in: 500 to 650 and 0 to 150 both hash as 150.
  h.Int(outcome.credAfter - outcome.credBefore);
  h.Int(outcome.scoreAfter - outcome.scoreBefore);
  return h.value();
}

std::string FingerprintText(std::uint64_t fingerprint) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fingerprint));
  return text;
}

}  // namespace gridline
