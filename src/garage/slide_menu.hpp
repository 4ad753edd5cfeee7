#pragma once

#include <set>
#include <string>
#include <vector>

#include "garage/tuning_rows.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class UIText;

// The garage controller: the carousel of display copies of every car, whether the car in
// front is owned, its price and weight, the credit balance and score, buying a car, the credits
// panel and the three tuning rows. Its statics outlive the garage scene and are shared with
// the races. The handlers are what the garage's buttons call.
class SlideMenu : public Behaviour<SlideMenu> {
 public:
  static inline ComponentRef<SlideMenu> instance;
  static inline int credits = 0;      // the balance "cred" as last read or written
  static inline int score = 0;        // the score "score" as last read
  static inline int next = 0;         // number of the track the garage launched last
  static inline bool inGame = false;  // an online race was launched from this garage visit
  static inline std::vector<int> tracksPlayed;  // tracks of this cycle, for one run of the game
  static inline int nextRace = 0;  // 0 before any launch, 1 after an offline one, 2 online

  // The scene's settings and objects (set by the garage's builder).
  bool autoplay = true;  // true: the player's car drives itself
  float dz = 10;         // m between the display copies
  std::vector<int> prices;
  ObjectRef bleft, bright;  // the arrows
  ObjectRef carAvailable;   // shown while the car in front is owned
  ObjectRef getCar;         // the buy button
  ObjectRef getSelect;      // the status label (a UIText)
  ObjectRef gowarn;         // the message line (a UIText)
  ComponentRef<UIText> priceText, credText, scoreText;
  ObjectRef cweight;  // the weight bar: its x scale is the mass over 3200 kg
  ObjectRef cMenu;    // the credits panel (a UIText rect moved vertically)
  ObjectRef cOn, cOff;
  ObjectRef cspeed, mspeed, caccel, maccel, cabs, mabs;  // the tuning bars: current, bought
  std::vector<ObjectRef> tuningButtons;                  // the six minus and plus buttons
  AudioClipPtr coin, clic;
  // The captions the localisation table fills at start-up.
  ComponentRef<UIText> ton, toff, tweight, tspeed, taccel, twatch, tbest, tgnow, tgcred, tgcar,
      tvail, tpname, thide;
  ComponentRef<UIText> nameField;        // the player's name as typed
  ComponentRef<UIText> offText, onText;  // the launch buttons' texts
  int ntracks = 10;
  float dtime = 0;  // when the garage was created

  // The carousel and the credits panel as they move.
  ObjectRef slider;
  std::vector<ObjectRef> instances;  // display copies, by car index
  float index = 0;                   // car in front, fractional while the row slides
  int index1 = 0;                    // the car the row slides to
  float sx = 0, sy = 0, sz = 0;      // where the row's root stood when it was built
  float twarn = 0;                   // when the last warning was shown; 0: none pending
  int cindex = kPanelClosed, cindex1 = kPanelClosed;

  static constexpr int kPanelClosed = -250, kPanelOpen = 230;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  void Right();
  void Left();
  void GetCar();
  void creditsOn();
  void creditsOff();
  void setTuning(bool tune);
  void weightSet();
  int getCredits();
  void setCredits(int s);
  void setScore();
  void playSound(const AudioClipPtr& clip, float volume);

  void speedPlus() { Raise(TuningRow::Speed); }
  void accelPlus() { Raise(TuningRow::Accel); }
  void absPlus() { Raise(TuningRow::Abs); }
  void speedMinus() { Lower(TuningRow::Speed); }
  void accelMinus() { Lower(TuningRow::Accel); }
  void absMinus() { Lower(TuningRow::Abs); }
  void speedSet() { RefreshRow(TuningRow::Speed); }
  void accelSet() { RefreshRow(TuningRow::Accel); }
  void absSet() { RefreshRow(TuningRow::Abs); }

  void Offline();
  void Online();
  int nextTrack();
  void showVideo();
  void showLeader();
  void addCredits(int c);

  int carCount() const { return static_cast<int>(instances.size()); }
  bool atRest() const { return index == static_cast<float>(index1); }
  // The car the carousel stands on (the fractional part dropped).
  int shownCar() const { return static_cast<int>(index); }
  // Car N's own settings that its tuning levels start from; the defaults without a holder.
  CarTuningSource TuningSourceAt(int car) const;

 private:
  // Saves what the garage changed in the profile: a purchase or a step is never lost.
  void Commit();
  int ReadNonNegative(const IntKey& key);
  void ShowAvailability(bool atStartUp);
  void SetCaptions();
  void BuildCarousel();
  void PlaceRoot();
  void Warn(const std::string& key);
  void SetBars(TuningRow row, TuningLevels levels, bool boughtToo);
  void RefreshRow(TuningRow row);
  void Raise(TuningRow row);
  void Lower(TuningRow row);
  // The launch's first steps, the same online and offline: the car must be owned; then the
  // kind of race is noted and the name goes to the profile and the room. False when refused.
  bool PrepareLaunch(int raceKind);
  void DropIdleConnection();
};

// One step of the sliding row: a quarter of the way to the target, snapping onto it within
// 0.05.
float SlideStep(float index, int target);

}  // namespace gridline
