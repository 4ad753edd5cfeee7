#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs/prefs_store.hpp"
#include "race/car_tuning.hpp"

// Every key the game keeps in the player's profile, in one table. Code reads and writes the
// profile through these descriptors and accessors, never by spelling a key itself. The tuning
// keys' defaults come from the formulas in race/car_tuning.hpp; what a person may type for a
// key is checked in garage/profile_hand_edit.hpp.

namespace gridline {

using ProfileKind = PrefsKind;

// The values a key accepts when a person edits the profile by hand.
enum class ValueRule {
  NonNegative,  // int >= 0
  Switch,       // int 0 (off) or 1 (on)
  RatePrompt,   // int 0..3 (prompts shown), or kRatedForGood
  Level,        // float in [0, 1]
  Positive,     // float > 0
  AnyText,      // string
};

// Typed handles for the global keys, so an int key cannot be read as a string.
struct IntKey {
  std::string_view name;
  int def;
};
struct StringKey {
  std::string_view name;
  std::string_view def;
};

namespace keys {
inline constexpr IntKey kCred{"cred", 500};
inline constexpr IntKey kScore{"score", 0};
inline constexpr IntKey kIndex{"index", 0};
inline constexpr StringKey kMyName{"myName", "Player"};
inline constexpr IntKey kSoundOn{"soundon", 1};
inline constexpr IntKey kMusicOn{"musicon", 1};
inline constexpr IntKey kShadowOn{"shadowon", 1};
inline constexpr IntKey kZik{"zik", 1};
inline constexpr IntKey kIntro{"intro", 0};
inline constexpr IntKey kNRate{"nrate", 0};
inline constexpr IntKey kRated{"rated", 0};
inline constexpr StringKey kOldTime{"OldTime", ""};
}  // namespace keys

inline constexpr int kMaxRatePrompts = 3;
// "rated" once the player rated the game or declined for good: never ask again.
inline constexpr int kRatedForGood = 100;

struct GlobalKey {
  std::string_view name;
  ProfileKind kind;
  ValueRule rule;
  int intDefault = 0;              // Int keys
  std::string_view stringDefault;  // String keys
  std::string_view meaning;

  constexpr GlobalKey(IntKey key, ValueRule rule, std::string_view meaning)
      : name(key.name), kind(ProfileKind::Int), rule(rule), intDefault(key.def), meaning(meaning) {}
  constexpr GlobalKey(StringKey key, std::string_view meaning)
      : name(key.name),
        kind(ProfileKind::String),
        rule(ValueRule::AnyText),
        stringDefault(key.def),
        meaning(meaning) {}
};

inline constexpr std::array<GlobalKey, 12> kGlobalKeys{{
    {keys::kCred, ValueRule::NonNegative, "credit balance, never below 0"},
    {keys::kScore, ValueRule::NonNegative, "points, only grows"},
    {keys::kIndex, ValueRule::NonNegative, "index of the car last raced"},
    {keys::kMyName, "player name"},
    {keys::kSoundOn, ValueRule::Switch, "sound effects, 1 on 0 off"},
    {keys::kMusicOn, ValueRule::Switch, "music, 1 on 0 off"},
    {keys::kShadowOn, ValueRule::Switch, "shadows, 1 on 0 off"},
    {keys::kZik, ValueRule::Switch, "music player switch (never written by the game)"},
    {keys::kIntro, ValueRule::Switch, "1 once the first-race intro was shown"},
    {keys::kNRate, ValueRule::NonNegative, "races launched"},
    {keys::kRated, ValueRule::RatePrompt, "rate prompts shown 0..3, or 100 once rated/declined"},
    {keys::kOldTime, "local date-time of the last remind-later (never read)"},
}};

// Per-car keys: "car_" N followed by the suffix, N the car index in decimal ("car_12_cspeed").
enum class CarKeySuffix { Owned, CSpeed, MSpeed, ASpeed, CAccel, MAccel, AAccel, CAbs, MAbs };

struct CarKeyRow {
  CarKeySuffix suffix;
  std::string_view text;  // appended to "car_N"
  ProfileKind kind;
  ValueRule rule;
  std::string_view meaning;
};

inline constexpr std::array<CarKeyRow, 9> kCarKeys{{
    {CarKeySuffix::Owned, "", ProfileKind::Int, ValueRule::Switch,
     "1 when the player owns the car"},
    {CarKeySuffix::CSpeed, "_cspeed", ProfileKind::Float, ValueRule::Level,
     "current top-speed level, 0..1"},
    {CarKeySuffix::MSpeed, "_mspeed", ProfileKind::Float, ValueRule::Level,
     "highest top-speed level bought, 0..1"},
    {CarKeySuffix::ASpeed, "_aspeed", ProfileKind::Float, ValueRule::Positive,
     "top speed handed to the race: level x 40 + 40"},
    {CarKeySuffix::CAccel, "_caccel", ProfileKind::Float, ValueRule::Level,
     "current acceleration level, 0..1"},
    {CarKeySuffix::MAccel, "_maccel", ProfileKind::Float, ValueRule::Level,
     "highest acceleration level bought, 0..1"},
    {CarKeySuffix::AAccel, "_aaccel", ProfileKind::Float, ValueRule::Positive,
     "drive-force curve shape handed to the race: level x 0.7 + 0.3"},
    {CarKeySuffix::CAbs, "_cabs", ProfileKind::Float, ValueRule::Level,
     "current brake-assist level, 0..1 (the race reads it directly)"},
    {CarKeySuffix::MAbs, "_mabs", ProfileKind::Float, ValueRule::Level,
     "highest brake-assist level bought, 0..1"},
}};

const CarKeyRow& CarKeyInfo(CarKeySuffix suffix);
// True for the float tuning keys, whose defaults come from the car's own settings.
constexpr bool IsTuning(CarKeySuffix suffix) {
  return suffix != CarKeySuffix::Owned;
}

// "car_12", "car_12_cspeed". `car` must be >= 0.
std::string CarKey(int car, CarKeySuffix suffix);

// The default of any tuning suffix (not Owned).
float CarTuningDefault(CarKeySuffix suffix, const CarTuningSource& car);

struct CarKeyId {
  int car;
  CarKeySuffix suffix;
};

// Any key of the table, global or per-car, as found by ParseProfileKey.
struct ProfileKeyInfo {
  std::string name;
  ProfileKind kind;
  ValueRule rule;
  std::string_view meaning;
  const GlobalKey* global = nullptr;  // set for global keys
  std::optional<CarKeyId> car;        // set for per-car keys

  // The value the game reads when the key is absent; nothing for tuning keys, whose default
  // comes from the car's own settings.
  std::optional<PrefsValue> FixedDefault() const;
};

// Exactly the global keys and "car_" N [suffix] with N a decimal int without sign or leading
// zeros; anything else (including "car_01", "car_1_foo") is not a profile key.
std::optional<ProfileKeyInfo> ParseProfileKey(std::string_view key);

// Typed access: these are how the game touches the profile.
int ReadInt(const PrefsStore& store, const IntKey& key);
void WriteInt(PrefsStore& store, const IntKey& key, int value);
std::string ReadString(const PrefsStore& store, const StringKey& key);
void WriteString(PrefsStore& store, const StringKey& key, std::string_view value);
bool ReadCarOwned(const PrefsStore& store, int car);
void WriteCarOwned(PrefsStore& store, int car, bool owned);
// The nearest value the garage could have written for a tuning key: a level within 0..1, an
// applied value within what levels 0..1 give, each widened to the car's own value where that
// lies outside; a value that is not finite reads as the car's own.
float NearestCarTuning(CarKeySuffix suffix, float value, const CarTuningSource& source);
// A stored value the garage could not have written (an edit by hand) reads as NearestCarTuning,
// said on `log` (when given) in one line naming the key.
float ReadCarTuning(const PrefsStore& store, int car, CarKeySuffix suffix,
                    const CarTuningSource& source, Log* log = nullptr);
void WriteCarTuning(PrefsStore& store, int car, CarKeySuffix suffix, float value);
// "car_"N"_aspeed", "_cabs" and "_aaccel": what the race applies to the player's car N.
PlayerTuning ReadPlayerTuning(const PrefsStore& store, int car, const CarTuningSource& source,
                              Log* log = nullptr);

}  // namespace gridline
