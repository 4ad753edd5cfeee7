#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "garage/profile_keys.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"
#include "race/board_texts.hpp"
#include "race/car_parts.hpp"

namespace gridline {

class RigidBody;

// The race controller of a track scene, and the race-wide state in its statics. The statics
// live for the whole run and no scene change resets them; handles in them test false once
// their scene has ended. The board's handles are shared with the lap counters (BoardTexts).
class CarDriver : public Behaviour<CarDriver>, public BoardTexts {
 public:
  // A room races eight cars, one a grid slot, and so does an offline race unless its settings
  // ask for more of a track that has the markers for them (up to kMaxGridCars).
  static constexpr int kRoomCars = 8;
  static constexpr int kMaxGridCars = 64;
  static_assert(kRoomCars == kBoardRows, "a room's cars all fit on the board");

  // Race-wide state.
  static inline int totalCars = kRoomCars;  // cars in this race: grid slots used, results rows
  static inline int gridCars = kRoomCars;   // cars an offline race asks for; markers cap it
  static inline ComponentRef<CarDriver> instance;  // controller of the current (or last) track
  static inline bool autoplay = true;              // the player's own car is driven by its AI
  static inline int carPlayer = 2;                 // car index N of the player's car
  static inline bool online = false;
  static inline bool startMulti = false;  // this load starts the online race proper
  static inline int rk = 0;               // grid slot of the local player online
  static inline int nDeviceCars = 0;      // AI opponents this device spawns online
  static inline bool paused = false;
  static inline bool soundon = true;
  static inline bool musicon = true;
  static inline bool shadowon = true;
  // The on-screen driving controls held this frame (0 or 1) and where (interface px).
  static inline int left = 0;
  static inline int right = 0;
  static inline int brake = 0;
  static inline float leftx = 0, lefty = 0, rightx = 0, righty = 0, brakex = 0, brakey = 0;

  // This scene's controller.
  std::vector<ObjectRef> sb;    // grid slot i = "/Ranks/SB_" + (i + 1), eight at least
  std::vector<ObjectRef> cars;  // the car that started from slot i, totalCars entries
  float w = 0, h = 0;           // screen size (px) at creation
  float size = 1;               // scale step of the on-screen controls, 1..6
  ComponentRef<UIText> tsound, tmusic, tshadow, tpaused, lapText;
  float rtime = 0;  // when the online race event was armed; 0: not armed
  float mtime = 0;  // when the last message was shown; 0: none
  // The images shown under the fingers on the pressed controls.
  std::string leftarrowhoover, rightarrowhoover, brakereversehoover;

  void Awake() override;
  void Start() override;
  // Reads the fingers on the driving controls into left/right/brake and their positions.
  void Update() override;
  // Shows the pressed controls under the fingers.
  void OnGUI() override;

  // Stores the grid slot markers "/Ranks/SB_1" ... "SB_8" found in the scene, and those that
  // follow SB_8 without a gap.
  void FillSB();
  // Spawns the player's car on slot 0 and, offline, its opponents, all held on the grid.
  void InitCars();
  // The online race proper, on the race event: the grid cleared, this device's cars spawned
  // through the room service, the sound switch applied.
  void Race();
  void startOnline(int index, int ndevice);
  // The local player's car in grid slot `index`, networked.
  void InitOnlinePlayer(int index);
  // `ndevice` networked AI opponents in the last slots of the grid.
  void InitOnlineDevice(int ndevice);
  // The bodies of the grid's cars, by slot, gathered once a frame for every car's probes (the
  // grid changes only between frames).
  std::span<const RigidBody* const> CarBodies();
  // Back to the garage, without a reward; online it leaves the room first.
  void Exit();
  // Binds the board's texts and hides them, before an online race proper begins.
  void hideCanvas();
  // Shows `m` on the message line for 4.5 s; dropped when the line is gone.
  void WriteMessage(const std::string& m);
  // The in-race menu's four buttons.
  void Pause();
  void Sound();
  void Music();
  void Shadow();

 private:
  // A copy of car template `templateIndex` on grid slot `slot`, entered in `cars`; networked
  // through the room service as "Net" + the template's name.
  Object* Spawn(int templateIndex, int slot, bool networked);
  void SetUpPlayerCar(Object& player, int slot);
  void SetUpOpponent(Object& car, int slot);
  void SpawnOpponents(int firstSlot, bool networked);

  CarPartsBySlot parts_;
  std::vector<const RigidBody*> bodies_;
  std::int64_t bodiesFrame_ = -1;

 public:
  void RemapRefs(const RefRemap& remap) override {
    for (auto& r : sb)
      remap(r);
    for (auto& r : cars)
      remap(r);
    remap(tsound);
    remap(tmusic);
    remap(tshadow);
    remap(tpaused);
    remap(lapText);
    bodiesFrame_ = -1;  // a copy gathers its own grid's bodies
  }

 private:
  // Each switch's caption and effect, from its flag.
  void ApplySound();
  void ApplyShadow();
  void ApplyMusic();
  void Store(IntKey key, bool on);
};

}  // namespace gridline
