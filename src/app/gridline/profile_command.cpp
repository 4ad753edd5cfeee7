#include "app/gridline/profile_command.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "content/car_catalog.hpp"
#include "content/content_files.hpp"
#include "garage/profile_hand_edit.hpp"
#include "garage/profile_keys.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/text/terminal_text.hpp"
#include "race/car_tuning.hpp"

namespace gridline {

namespace {

namespace fs = std::filesystem;

// `show`: the key column is as wide as the widest key of up to kKeyColumn columns; a wider key
// pushes its own value along, and keys and string values are cut at kShownColumns.
constexpr int kKeyColumn = 40;
constexpr int kShownColumns = 60;

std::string FormatValue(const PrefsValue& value, bool quoteStrings) {
  if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) {
    // Shortest text that reads back as the same float.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *f);
    return ec == std::errc() ? std::string(buffer, end) : "?";
  }
  // Stored strings may hold anything; `show` also cuts long ones so every row stays readable.
  const std::string& s = std::get<std::string>(value);
  return quoteStrings ? QuoteForTerminal(s, kShownColumns) : EscapeForTerminal(s);
}

std::string Article(PrefsKind kind) {
  return std::string(kind == PrefsKind::Int ? "an " : "a ") + std::string(PrefsKindName(kind));
}

// Reading commands never create, change or move a profile: without a file they show the
// defaults, and a file that is not a profile is only reported.
struct OpenedForReading {
  std::optional<PrefsStore> store;
  bool ok = true;
};

bool CheckPath(const std::string& path, Log& log) {
  if (!path.empty()) return true;
  log.Error("no place for the profile: set HOME or XDG_DATA_HOME, or pass --profile PATH");
  return false;
}

OpenedForReading OpenIfPresent(const std::string& path, Log& log) {
  OpenedForReading result;
  std::error_code ec;
  if (!fs::exists(path, ec)) return result;
  Result<PrefsStore> opened = PrefsStore::Open(path, log, {.access = PrefsAccess::ReadOnly});
  if (!opened) {
    log.Error(opened.error());
    result.ok = false;
    return result;
  }
  result.store = std::move(*opened);
  return result;
}

std::optional<ProfileKeyInfo> KnownKeyOrError(const std::string& key, Log& log) {
  std::optional<ProfileKeyInfo> info = ParseProfileKey(key);
  if (!info) {
    log.Error("unknown profile key \"" + key +
              "\" (`gridline profile show` lists the keys; per-car keys are car_N, car_N_cspeed, "
              "...)");
  }
  return info;
}

// What `show` prints for a key: its stored value, or its default and why.
std::string Describe(const ProfileKeyInfo& info, const std::optional<PrefsValue>& stored) {
  if (stored && KindOf(*stored) == info.kind) return FormatValue(*stored, true);
  std::optional<PrefsValue> fixed = info.FixedDefault();
  std::string text = fixed ? "(default " + FormatValue(*fixed, true) + ")"
                           : std::string("(default from the car's settings)");
  if (stored) {
    text += "; stored " + FormatValue(*stored, true) + " is " + Article(KindOf(*stored)) +
            ", not " + Article(info.kind) + ", and is ignored";
  }
  return text;
}

int RunShow(const std::string& path, Log& log) {
  if (!CheckPath(path, log)) return kExitFailure;
  OpenedForReading opened = OpenIfPresent(path, log);
  if (!opened.ok) return kExitFailure;
  const PrefsStore* store = opened.store ? &*opened.store : nullptr;

  struct Row {
    std::string key, text;
  };
  std::vector<Row> rows;
  for (const GlobalKey& key : kGlobalKeys) {
    std::optional<ProfileKeyInfo> info = ParseProfileKey(key.name);
    rows.push_back(
        {std::string(key.name), Describe(*info, store ? store->Find(key.name) : std::nullopt)});
  }

  // Per-car keys only as stored, ordered by car then by the table's order of suffixes.
  struct CarRow {
    CarKeyId id;
    Row row;
  };
  std::vector<CarRow> carRows;
  std::vector<Row> unknownRows;
  if (store) {
    for (const PrefsEntry& entry : store->Entries()) {
      std::optional<ProfileKeyInfo> info = ParseProfileKey(entry.key);
      if (!info) {
        unknownRows.push_back({entry.key, FormatValue(entry.value, true) + " (" +
                                              std::string(PrefsKindName(entry.kind())) + ")"});
      } else if (info->car) {
        carRows.push_back({*info->car, {entry.key, Describe(*info, entry.value)}});
      }
    }
  }
  std::sort(carRows.begin(), carRows.end(), [](const CarRow& a, const CarRow& b) {
    if (a.id.car != b.id.car) return a.id.car < b.id.car;
    return static_cast<int>(a.id.suffix) < static_cast<int>(b.id.suffix);
  });
  for (CarRow& car : carRows)
    rows.push_back(std::move(car.row));

  for (std::vector<Row>* list : {&rows, &unknownRows}) {
    for (Row& row : *list)
      row.key = ShortenForTerminal(row.key, kShownColumns);
  }
  int width = 0;
  for (const std::vector<Row>* list : {&rows, &unknownRows}) {
    for (const Row& row : *list) {
      if (const int w = DisplayWidth(row.key); w <= kKeyColumn) width = std::max(width, w);
    }
  }
  auto print = [&](const Row& row) {
    std::cout << PadToColumns(row.key, width) << "  " << row.text << '\n';
  };

  std::cout << "profile " << EscapeForTerminal(path) << (store ? "" : " (not created yet)") << '\n';
  for (const Row& row : rows)
    print(row);
  if (!unknownRows.empty()) {
    std::cout << "unknown keys (the game ignores them):\n";
    for (const Row& row : unknownRows)
      print(row);
  }
  return kExitOk;
}

// The default of a tuning key, from the car's own settings in the content; nothing (with the
// reason logged) when the content does not load or has no such car.
std::optional<float> CarTuningDefaultFromContent(const ProfileKeyInfo& info,
                                                 const std::string& contentDir, Log& log) {
  Result<CarCatalog> catalog = LoadCarCatalog(CarCatalogPath(contentDir));
  if (!catalog) {
    log.Error(catalog.error());
    return std::nullopt;
  }
  const int car = info.car->car;
  if (car >= static_cast<int>(catalog->cars.size())) {
    log.Error(info.name + " has no default: car " + std::to_string(car) +
              " is not in the catalogue (cars 0 to " + std::to_string(catalog->cars.size() - 1) +
              ")");
    return std::nullopt;
  }
  return CarTuningDefault(info.car->suffix,
                          TuningSourceOf(catalog->cars[static_cast<std::size_t>(car)].vehicle));
}

int RunGet(const std::string& path, const std::string& contentDir, const std::string& key,
           Log& log) {
  std::optional<ProfileKeyInfo> info = KnownKeyOrError(key, log);
  if (!info) return kExitUsage;
  if (!CheckPath(path, log)) return kExitFailure;
  OpenedForReading opened = OpenIfPresent(path, log);
  if (!opened.ok) return kExitFailure;

  // The value alone on stdout, for scripts; why it is a default on stderr.
  std::optional<PrefsValue> stored =
      opened.store ? opened.store->Find(info->name) : std::optional<PrefsValue>();
  if (stored && KindOf(*stored) == info->kind) {
    std::cout << FormatValue(*stored, false) << '\n';
  } else if (std::optional<PrefsValue> fixed = info->FixedDefault()) {
    std::cout << FormatValue(*fixed, false) << '\n';
  } else {
    std::optional<float> def = CarTuningDefaultFromContent(*info, contentDir, log);
    if (!def) return kExitUsage;
    std::cout << FormatValue(*def, false) << '\n';
    std::cerr << info->name << " has no stored value; this is its default from car "
              << info->car->car << "'s own settings\n";
  }
  return kExitOk;
}

// "index" names a car of the catalogue; a race started from any other would have no car to race.
std::string CheckCarIndex(const ProfileKeyInfo& info, const PrefsValue& value,
                          const std::string& contentDir) {
  if (info.name != keys::kIndex.name) return "";
  Result<CarCatalog> catalog = LoadCarCatalog(CarCatalogPath(contentDir));
  if (!catalog) return catalog.error();
  const int count = static_cast<int>(catalog->cars.size());
  const int index = std::get<int>(value);
  if (index < count) return "";
  return "index " + std::to_string(index) + ": must be 0 to " + std::to_string(count - 1) +
         " (the cars of " + CarCatalogPath(contentDir).string() + ")";
}

int RunSet(const std::string& path, const std::string& contentDir, const std::string& key,
           const std::string& text, Log& log) {
  // Everything is checked before the file is opened, so a mistake never touches it.
  std::optional<ProfileKeyInfo> info = KnownKeyOrError(key, log);
  if (!info) return kExitUsage;
  ValidatedValue value = ValidateProfileValue(*info, text);
  if (!value) {
    log.Error(value.error);
    return kExitUsage;
  }
  if (std::string problem = CheckCarIndex(*info, *value.value, contentDir); !problem.empty()) {
    log.Error(problem);
    return kExitUsage;
  }
  if (!CheckPath(path, log)) return kExitFailure;

  Result<PrefsStore> opened = PrefsStore::Open(path, log);
  if (!opened) {
    log.Error(opened.error());
    return kExitFailure;
  }
  opened->Set(info->name, std::move(*value.value));
  if (opened->Save()) return kExitOk;
  // One save, one result: closing must not write the value after all once we said it failed.
  opened->AbandonUnsavedChanges();
  return kExitFailure;
}

}  // namespace

void AddProfileCommand(CLI::App& app, const std::string& profilePath, const std::string& contentDir,
                       Log& log, std::function<int()>& action) {
  struct Args {
    std::string key, value;
  };
  auto args = std::make_shared<Args>();

  CLI::App* profile = app.add_subcommand("profile", "Show or edit the saved player profile");
  profile->require_subcommand(1);

  CLI::App* show = profile->add_subcommand(
      "show", "List every profile key with its stored value or default, and any unknown keys");
  show->callback([&] { action = [&] { return RunShow(profilePath, log); }; });

  CLI::App* get = profile->add_subcommand("get", "Print one key's value (its default if unset)");
  get->add_option("KEY", args->key, "Profile key, e.g. cred or car_3_cspeed")->required();
  get->callback([&, args] {
    action = [&, args] { return RunGet(profilePath, contentDir, args->key, log); };
  });

  CLI::App* set = profile->add_subcommand("set", "Check and store one key's value");
  set->add_option("KEY", args->key, "Profile key, e.g. cred or car_3_cspeed")->required();
  set->add_option("VALUE", args->value, "New value; checked against the key's kind and range")
      ->required();
  set->callback([&, args] {
    action = [&, args] { return RunSet(profilePath, contentDir, args->key, args->value, log); };
  });
}

}  // namespace gridline
