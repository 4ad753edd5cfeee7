/*
 * Condenses a race's outcome into a BatchRaceResult and carries that result through a line-based
 * text form and back. SummariseRace builds the result, EncodeRaceResult writes it and
 * DecodeRaceResult parses it strictly, failing at the first line that does not fit. Reader splits
 * the fields and remembers a failure, so the decoder can read a whole record and check once at its
 * end. Events refer to cars by their index in the list, so the order of the car lines carries
 * meaning.
 */
#include "modes/batch_race.hpp"

#include <charconv>
#include <sstream>
#include <system_error>

#include "modes/headless_race.hpp"
#include "race/car_naming.hpp"
#include "race/car_result.hpp"

namespace gridline {

namespace {

// The text form, one record per line, fields separated by spaces:
//   race TRACK SEED PLAYER ENDED RACE_SECONDS
//   car TEMPLATE PLACE RANKED FINISH WALL CARS RESPAWNS MOVED STUCK LAPS LAP...
//   event KIND CAR RACE_TIME X Y Z LAP_FRACTION MOVED
// Template names hold letters, digits, '_' and '-' only (the catalogue checks), never a space.

std::string Text(float v) {
  char buffer[32];
  // Shortest text that reads back as the same float.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}

// Consumes one line from the left. It holds only a view, so the text must outlive it and the words
// it returns.
class Reader {
 public:
  explicit Reader(std::string_view line) : rest_(line) {}

  // Skips leading spaces; at the end of the line it returns an empty word and marks the line as
  // failed.
  std::string_view Word() {
    while (!rest_.empty() && rest_.front() == ' ')
      rest_.remove_prefix(1);
    const std::size_t end = std::min(rest_.find(' '), rest_.size());
    const std::string_view word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    if (word.empty()) ok_ = false;
    return word;
  }
  template <class T>
  T Number() {
    // The number must fill the whole word: "3.5" read as an int stops at the point and counts as a
    // failure, though 3 is still returned. Check ok() or Done() before relying on a value.
    const std::string_view word = Word();
    T value{};
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) ok_ = false;
    return value;
  }
  // True only if no earlier read failed and nothing but spaces is left, which catches missing and
  // surplus fields alike.
  bool Done() {
    while (!rest_.empty() && rest_.front() == ' ')
      rest_.remove_prefix(1);
    return ok_ && rest_.empty();
  }
  bool ok() const { return ok_; }

 private:
  std::string_view rest_;
  // Once false it stays false, so one check covers all reads before it.
  bool ok_ = true;
};

// Bounds on what a decoded result may claim, so a garbled text cannot ask for huge lists.
constexpr std::size_t kMostCars = 64;
constexpr int kMostLaps = 1000;

}  // namespace

// DecodeRaceResult compares against these same two words; change them together.
std::string_view BatchPlayerName(BatchPlayer player) {
  return player == BatchPlayer::Ai ? "ai" : "idle";
}

BatchRaceResult SummariseRace(const BatchRaceKey& key, const RaceOutcome& outcome) {
  BatchRaceResult r;
  r.key = key;
  r.ended = outcome.ended;
  r.raceSeconds = outcome.raceSeconds;
  r.cars.resize(outcome.cars.size());
  for (std::size_t i = 0; i < outcome.cars.size(); ++i) {
    r.cars[i].templateName = BaseNameOfGridCar(outcome.cars[i].name);
    // With fewer tallies than cars, the remaining cars keep a default tally.
    if (i < outcome.tallies.size()) r.cars[i].tally = outcome.tallies[i];
  }
  // Places as the board gives them: the finishing order, unfinished rows after every finisher.
  const ResultsTable order = FinishingOrder(outcome.results);
  for (std::size_t place = 0; place < order.size(); ++place) {
    const CarResult& row = order[place];
    // A row without a matching car is skipped but still takes up its place, so the cars after it
    // do not move up.
    if (row.carindex < 0 || static_cast<std::size_t>(row.carindex) >= r.cars.size()) continue;
    BatchCar& car = r.cars[static_cast<std::size_t>(row.carindex)];
    car.place = static_cast<int>(place) + 1;
    // A ranked row also needs a time above 0; otherwise the car keeps its place but counts as
    // unranked with finish time 0.
    car.ranked = IsRanked(row) && row.time > 0;
    car.finishSeconds = car.ranked ? row.time : 0;
  }
  r.events = outcome.events;
  return r;
}

// The `ok` flag is not part of the text.
std::string EncodeRaceResult(const BatchRaceResult& r) {
  std::ostringstream out;
  out << "race " << r.key.track << ' ' << r.key.seed << ' ' << BatchPlayerName(r.key.player) << ' '
      << (r.ended ? 1 : 0) << ' ' << Text(r.raceSeconds) << '\n';
  for (const BatchCar& c : r.cars) {
    const CarTally& t = c.tally;
    // The order of fields must match the reads in DecodeRaceResult. The lap count comes before the
    // laps, so the reader knows how many follow.
    out << "car " << c.templateName << ' ' << c.place << ' ' << (c.ranked ? 1 : 0) << ' '
        << Text(c.finishSeconds) << ' ' << t.wallHits << ' ' << t.carContacts << ' ' << t.respawns
        << ' ' << t.respawnsMoved << ' ' << Text(t.longestStuck) << ' ' << t.laps.size();
    for (float lap : t.laps)
      out << ' ' << Text(lap);
    out << '\n';
  }
  for (const TallyEvent& e : r.events) {
    out << "event " << (e.kind == TallyEvent::Kind::WallHit ? 'W' : 'R') << ' ' << e.car << ' '
        << Text(e.raceTime) << ' ' << Text(e.position.x) << ' ' << Text(e.position.y) << ' '
        << Text(e.position.z) << ' ' << Text(e.lapFraction) << ' ' << (e.moved ? 1 : 0) << '\n';
  }
  return out.str();
}

// Records may come in any order, but there must be exactly one race line, so empty text fails. A
// blank line fails too, as an unknown record.
Result<BatchRaceResult> DecodeRaceResult(std::string_view text) {
  BatchRaceResult r;
  bool sawRace = false;
  int lineNumber = 0;
  // One line per turn; each turn consumes at least one character.
  while (!text.empty()) {
    ++lineNumber;
    // Without a final newline, find returns npos and the rest of the text is the line.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const auto bad = [&](const std::string& why) {
      return Fail("race result line " + std::to_string(lineNumber) + ": " + why);
    };
    Reader in(line);
    const std::string_view kind = in.Word();
    if (kind == "race") {
      if (sawRace) return bad("a second race line");
      sawRace = true;
      // Reads are not checked one by one; a bad number here is caught by Done() at the end of the
      // turn.
      r.key.track = in.Number<int>();
      r.key.seed = in.Number<std::uint64_t>();
      const std::string_view player = in.Word();
      if (player != "ai" && player != "idle") return bad("unknown player");
      r.key.player = player == "ai" ? BatchPlayer::Ai : BatchPlayer::Idle;
      r.ended = in.Number<int>() != 0;
      r.raceSeconds = in.Number<float>();
    } else if (kind == "car") {
      if (r.cars.size() >= kMostCars) return bad("too many cars");
      BatchCar c;
      c.templateName = std::string(in.Word());
      c.place = in.Number<int>();
      c.ranked = in.Number<int>() != 0;
      c.finishSeconds = in.Number<float>();
      CarTally& t = c.tally;
      t.wallHits = in.Number<int>();
      t.carContacts = in.Number<int>();
      t.respawns = in.Number<int>();
      t.respawnsMoved = in.Number<int>();
      t.longestStuck = in.Number<float>();
      const int laps = in.Number<int>();
      // Checked before the loop, since the count decides how many numbers are read: a claim of
      // 5000 laps is refused here. If fewer laps follow than claimed, Done() rejects the line.
      if (!in.ok() || laps < 0 || laps > kMostLaps) return bad("bad car record");
      for (int k = 0; k < laps; ++k)
        t.laps.push_back(in.Number<float>());
      r.cars.push_back(std::move(c));
    } else if (kind == "event") {
      TallyEvent e;
      const std::string_view k = in.Word();
      if (k != "W" && k != "R") return bad("unknown event kind");
      e.kind = k == "W" ? TallyEvent::Kind::WallHit : TallyEvent::Kind::Respawn;
      e.car = in.Number<int>();
      e.raceTime = in.Number<float>();
      e.position.x = in.Number<float>();
      e.position.y = in.Number<float>();
      e.position.z = in.Number<float>();
      e.lapFraction = in.Number<float>();
      e.moved = in.Number<int>() != 0;
      r.events.push_back(e);
    } else {
      return bad("unknown record");
    }
    if (!in.Done()) return bad("bad or extra fields");
  }
  if (!sawRace) return Fail("race result: no race line");
  // Checked only now, because an event line may come before the line of its car.
  for (const TallyEvent& e : r.events) {
    if (e.car < 0 || static_cast<std::size_t>(e.car) >= r.cars.size())
      return Fail("race result: an event of car " + std::to_string(e.car) + ", which is not there");
  }
  return r;
}

}  // namespace gridline
