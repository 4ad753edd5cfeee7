#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/audio_mixer.hpp"
#include "platform/debug/debug_lines.hpp"
#include "platform/graphics/shadow_quality.hpp"
#include "platform/gui/gui.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/math/quat.hpp"
#include "platform/random/random.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/time.hpp"

namespace gridline {

class Object;
class PrefsStore;
class RoomService;

// The clock a timed routine waits on. Game time runs through a simulation pause; the
// simulation clock stands still with it, for waits that belong to what moves.
enum class RoutineClock { Game, Simulation };

// Runs scenes: owns the active scene, the keep-alive scene, the clocks, the random generator,
// the update lists and the timed routines. One frame is Frame(dt); docs/frame-order.md says
// what it calls in which order. Headless runs call Frame with a fixed delta on a virtual clock.
class Engine {
 public:
  explicit Engine(Log& log, std::uint64_t seed = 0);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Log& log() const { return *log_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  // Debug shapes drawn this frame; cleared as each frame starts, records nothing until enabled.
  DebugLines& debugLines() { return debugLines_; }
  const DebugLines& debugLines() const { return debugLines_; }
  // What OnGUI drew this frame (kept until the next frame's OnGUI pass).
  Gui& gui() { return gui_; }
  const Gui& gui() const { return gui_; }
  // The clips by name and every sounding source; mixed at the end of each frame.
  AudioMixer& audio() { return audio_; }
  // The player's profile, owned by whoever runs the engine; null when the run has none.
  PrefsStore* prefs() const { return prefs_; }
  void SetPrefs(PrefsStore* prefs) { prefs_ = prefs; }
  // The room service online games use; nullptr in a run that never goes online. The engine
  // serves it at the start of every frame, so its callbacks come between frames.
  RoomService* rooms() const { return rooms_; }
  void SetRooms(RoomService* rooms) { rooms_ = rooms; }
  // The global shadow quality the renderer draws with.
  ShadowQuality shadowQuality() const { return shadowQuality_; }
  void SetShadowQuality(ShadowQuality quality) { shadowQuality_ = quality; }
  // The device's interface language, an ISO 639 code; "en" unless whoever runs the engine says
  // otherwise (the app reads it from the environment or its --lang option).
  const std::string& systemLanguage() const { return systemLanguage_; }
  void SetSystemLanguage(std::string language) { systemLanguage_ = std::move(language); }
  // Hands a link (a store page, a mail) to the platform to open; kept here in order, for the
  // window to act on and for tests to read.
  void OpenUrl(std::string url) { openedUrls_.push_back(std::move(url)); }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  const Time& time() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }

  // A simulation pause. While it holds, frames run no fixed step at all (no FixedUpdate, no
  // physics step, no trigger), so nothing in the physics worlds changes; game time, Update,
  // LateUpdate, OnGUI, routines on game time and the audio go on. The time it held is kept
  // aside, so after the resume the steps fall between the frames exactly as they would have
  // without it and the simulation goes on as if it had never stopped. Takes effect from the
  // next step; a scene load ends it.
  void SetSimulationPaused(bool paused) { simulationPaused_ = paused; }
  bool simulationPaused() const { return simulationPaused_; }
  // Whether something draws this engine's scenes (the window). Work that only changes what is
  // drawn (spinning wheel meshes, the minimap) is skipped when nothing does: off by default.
  void SetRendering(bool on) { rendering_ = on; }
  bool rendering() const { return rendering_; }
  // Game time less the time the simulation was held: the clock of what moves. Inside a fixed
  // step it is the step's time. Equal to time().time in a run that never paused.
  float simulationTime() const;

  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Loads at the end of the current frame: the old scene's objects are destroyed, except those
  // kept alive. An unknown name logs an error and changes nothing.
  bool LoadScene(std::string_view name);
  // Whether a LoadScene waits for the end of a frame.
  bool HasPendingSceneLoad() const { return !pendingScene_.empty(); }
  // Loads at once; for start-up and tests, never from inside a frame.
  bool LoadSceneNow(std::string_view name);
  Scene& activeScene() const { return *active_; }
  Scene& keepAliveScene() const { return *keepAlive_; }
  // Moves a root object, with its subtree, to the keep-alive scene so later loads spare it.
  void KeepAlive(Object& root);

  // A new root object in the active scene.
  Object& CreateObject(std::string name);
  // Deep copy of `original` with "(Clone)" appended to the root's name, placed under `parent`
  // (or as a root of the active scene). Handles inside the copy that pointed into the original
  // tree point into the copy. The copy wakes as a whole once it is complete.
  Object& Instantiate(const Object& original, Object* parent = nullptr);
  Object& Instantiate(const Object& original, Vec3 position, Quat rotation);

  // Deferred to the end of the frame (at once when called outside a frame).
  void Destroy(Object& object);
  void Destroy(Component& component);

  // Lookups over the active scene, then the keep-alive scene.
  Object* Find(std::string_view path) const;
  Object* FindWithTag(std::string_view tag) const;
  std::vector<Object*> FindAllWithTag(std::string_view tag) const;

  // One frame of `dt` seconds of unscaled time.
  void Frame(float dt);
  void RunFrames(int count, float dt = kHeadlessFrameDelta);
  // Runs frames until `done` is true or `maxSeconds` of game time passed; true if `done`.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds,
                float dt = kHeadlessFrameDelta);
  bool inFrame() const { return inFrame_; }

  // Tells every awake, enabled component that the application was paused or resumed.
  void SetApplicationPaused(bool paused);
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  RoutineId ScheduleRoutine(Component& owner, float seconds, std::function<void()> fn,
                            RoutineClock clock = RoutineClock::Game);
  void CancelRoutine(RoutineId id);
  void CancelRoutinesOf(const Component& owner);
  std::size_t pendingRoutineCount() const { return routines_.size(); }

  std::size_t liveComponentCount() const { return liveCount_; }
  // Wall-clock seconds spent inside the physics worlds' steps so far; the rest of a frame is
  // game code and the engine's own dispatch. Measuring never changes what is simulated.
  double physicsWallSeconds() const { return physicsWallSeconds_; }
  // Versions for transforms, increasing over the run (see Transform::version).
  std::uint64_t NextTransformVersion() { return ++transformVersion_; }

 private:
  friend class Object;
  friend class Component;
  friend class Scene;

  struct Routine {
    RoutineId id;
    double due;  // on its clock
    RoutineClock clock;
    ComponentRef<Component> owner;
    std::function<void()> fn;
  };

  // While busy, Destroy() waits; outside frames the destroys run when the outermost piece of
  // engine work that started them returns, never under a callback's feet.
  class BusyScope {
   public:
    explicit BusyScope(Engine& e) : e_(e) { ++e_.busy_; }
    ~BusyScope() {
      if (--e_.busy_ == 0 && !e_.inFrame_) e_.FlushDestroys();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    Engine& e_;
  };

  // The copy of `original` with its name suffix and handles remapped, not yet in the scene.
  std::unique_ptr<Object> CopyTree(const Object& original, Scene& scene);
  Object& AttachAndWake(std::unique_ptr<Object> copy, Scene& scene, Object* parent);
  static std::unique_ptr<Object> CloneTree(const Object& original, Scene& scene, RefRemap& remap,
                                           std::vector<Component*>& clonedComponents);
  void Register(Component& c);    // on Awake
  void Unregister(Component& c);  // on destruction
  void DestroyNow(Object& object);
  void DestroyNow(Component& component);
  void RunStarts();
  template <class Fn>
  void ForEachInPass(std::size_t pass, Fn&& fn);
  void RunRoutines();
  // This frame's click or tap (interface pixels) presses the canvas button under it, or gives
  // the text field under it the keyboard; the focused field takes this frame's typing.
  void DispatchClick(std::optional<Vec2> click);
  double Now(RoutineClock clock) const;
  void EndOfFrame();
  void FlushDestroys();
  void SwitchScene(const std::string& name);

  Log* log_;
  Random random_;
  Input input_;
  DebugLines debugLines_;
  Gui gui_;
  AudioMixer audio_;
  PrefsStore* prefs_ = nullptr;
  RoomService* rooms_ = nullptr;
  ShadowQuality shadowQuality_ = ShadowQuality::All;
  std::string systemLanguage_ = "en";
  std::vector<std::string> openedUrls_;
  double physicsWallSeconds_ = 0;
  std::uint64_t transformVersion_ = 0;
  Time time_;
  double gameTime_ = 0;
  double fixedTime_ = 0;  // on the simulation clock
  double heldTime_ = 0;   // game time spent in simulation pauses, ever
  bool simulationPaused_ = false;
  bool rendering_ = false;
  double unscaledTime_ = 0;
  bool inFrame_ = false;
  int busy_ = 0;  // nesting of engine work during which destroys wait
  bool quitRequested_ = false;

  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::unique_ptr<Scene> keepAlive_;
  std::unique_ptr<Scene> active_;
  std::string pendingScene_;

  // Awake components in wake order; destroyed ones leave a null until the end of the frame.
  std::vector<Component*> live_;
  // The same, per frame pass (FixedUpdate, Update, LateUpdate, OnGUI): only the components
  // that implement that callback.
  std::array<std::vector<Component*>, kFrameCallbackCount> passes_;
  std::size_t liveCount_ = 0;
  std::vector<ComponentRef<Component>> pendingStart_;
  // Something joined the queue or was enabled since the last RunStarts: the queue's disabled
  // components wait without being looked at every frame until then.
  bool startsDue_ = false;
  std::vector<ObjectRef> destroyObjects_;
  std::vector<ComponentRef<Component>> destroyComponents_;
  std::vector<Routine> routines_;
  std::vector<Routine> dueRoutines_;
  RoutineId nextRoutineId_ = 1;
};

}  // namespace gridline
