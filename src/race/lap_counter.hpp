#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"
#include "race/board_texts.hpp"
#include "race/car_driver.hpp"
#include "race/car_result.hpp"
#include "race/live_rank.hpp"

namespace gridline {

class AIDriverController;
class DriverController;
class UIText;

// One per car. The player's counter runs the start of the race (intro, countdown, release),
// the race clock, the live rank and the end of the race; every counter counts its car's laps
// through the "newlap" gate, times them and records the car's finish. The counters share one
// race clock, the laps of the race and the results table through their statics, and the board
// with the race controller (BoardTexts).
class LapCounter : public Behaviour<LapCounter>, public BoardTexts {
 public:
  int totalLaps = 3;  // 0: an endless training lap
  int nLap = 0;       // lap shown; totalLaps + 1 once the car has finished
  std::string playerName;
  std::string carName;  // the model's display name
  bool AIDriven = false;
  int carindex = 0;  // results row, equal to the grid slot
  ComponentRef<AIDriverController> aidc;
  ComponentRef<DriverController> dc;
  float startLapTime = 0;  // on the simulation clock, as are startTime and the laps
  float btime = 0;         // when the lap-time message was shown; 0: none showing
  bool nameDone = false;
  ComponentRef<UIText> timeText, rankText, lapText;
  ObjectRef pname;  // the floating name label
  int rank = 0;     // the player's live position
  float rtime = 0;  // when the rank was last computed
  int adsc = 0;     // points the player won
  int adcred = 0;   // credits the player won

  // Shared by every counter, for the whole run.
  static inline float startTime = 0;  // origin of the race clock (simulation clock)
  static inline std::vector<float> lapsTime;
  static inline ResultsTable results;
  static inline int nfinish = 0;
  static inline float endtime = 0;  // when the race was declared over; 0 while it runs
  static inline bool finished = false;
  static inline float stime = 0;  // when the countdown began; 0: none running
  static inline float itime = 0;  // when the intro was shown; 0: not showing

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  // A respawn near the start line credits the lap as the gate would.
  void OnRespawnLap();
  // A remote car's driver announced its name.
  void setName(const std::string& name);
  // Moves the car to results row `index` and registers it there.
  void setResult(int index);

  void RemapRefs(const RefRemap& remap) override {
    remap(aidc);
    remap(dc);
    remap(timeText);
    remap(rankText);
    remap(lapText);
    remap(pname);
  }

 private:
  bool IsPlayer() const;
  // Whether the car's tracker says it has driven the lap's final stretch.
  bool LapFlag() const;
  void CompleteLap(FinishVariant variant);
  void Finish(FinishVariant variant);
  void ShowBoard(BoardRefreshKind kind);
  void Register();
  void RunCountdown(float now);
  void EndOfRace(float now);
  void UpdateRank(float now);

  bool paidOut_ = false;
  std::vector<CarProgress> othersProgress_;  // UpdateRank's, kept so a race allocates nothing
};

}  // namespace gridline
