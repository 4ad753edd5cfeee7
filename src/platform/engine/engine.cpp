/*
 * Drives the game frame by frame over two scenes, and keeps the bookkeeping that lets callbacks
 * create, destroy and load things while loops over components are running. Frame runs Starts,
 * fixed steps, the click, Update, due routines, LateUpdate and OnGUI, then EndOfFrame carries out
 * the queued destroys and scene switches. Destroy puts handles in queues, which are flushed at
 * once only if busy_ is zero and no frame is running. A component enters live_ and passes_ through
 * Register and leaves nulls there through Unregister; both rely on the indexes stored in the
 * component, so whatever moves an entry must rewrite its index.
 */
#include "platform/engine/engine.hpp"

#include "platform/rooms/room_service.hpp"

#include <algorithm>
#include <chrono>

#include "platform/debug/assert.hpp"
#include "platform/gui/ui_button.hpp"
#include "platform/gui/ui_image.hpp"
#include "platform/gui/ui_text_field.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

namespace {

// Where a click landed this frame, in interface pixels (origin top-left): the primary button
// let go, else a finger lifted.
std::optional<Vec2> ClickOf(const Input& input) {
  // Input positions count y from the bottom, so y is mirrored: on a screen 600 high, 580 becomes
  // 20.
  const float height = static_cast<float>(input.screenHeight());
  const auto flip = [height](Vec2 p) { return Vec2{p.x, height - p.y}; };
  // The mouse wins when both happen in one frame, and of several lifted fingers only the first in
  // the list counts.
  if (input.GetMouseButtonUp()) return flip(input.mousePosition());
  for (const Touch& touch : input.touches()) {
    if (touch.phase == TouchPhase::Ended) return flip(touch.position);
  }
  return std::nullopt;
}

constexpr const char* kCloneSuffix = "(Clone)";
// A scene switch or destroy may queue more of the same; this bounds the chain per frame.
constexpr int kMaxEndOfFrameRounds = 16;
}  // namespace

// Both scenes count as running from the start, so a root copied in before any scene is loaded is
// refreshed as active in AttachAndWake.
Engine::Engine(Log& log, std::uint64_t seed) : log_(&log), random_(seed) {
  keepAlive_ = std::make_unique<Scene>(Scene::Key{}, *this, "KeepAlive");
  keepAlive_->running_ = true;
  active_ = std::make_unique<Scene>(Scene::Key{}, *this, "");
  active_->running_ = true;
}

// busy_ is raised and never lowered, so a Destroy called during the teardown only queues and
// cannot start a flush on scenes that are being taken apart.
Engine::~Engine() {
  ++busy_;
  active_->DestroyAllObjects();
  keepAlive_->DestroyAllObjects();
  routines_.clear();
  active_.reset();
  keepAlive_.reset();
}

// Registering a name again replaces its builder.
void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
  return builders_.find(name) != builders_.end();
}

// Only the name is kept, so a second call before the switch replaces the first. An empty
// pendingScene_ means that nothing waits.
bool Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    log_->Error("cannot load scene \"" + std::string(name) + "\": no such scene");
    return false;
  }
  pendingScene_ = std::string(name);
  return true;
}

// Leaves pendingScene_ alone: a LoadScene asked for earlier is still carried out at the end of the
// next frame.
bool Engine::LoadSceneNow(std::string_view name) {
  GRIDLINE_ASSERT(!inFrame_, "LoadSceneNow inside a frame; use LoadScene");
  if (!HasScene(name)) {
    log_->Error("cannot load scene \"" + std::string(name) + "\": no such scene");
    return false;
  }
  BusyScope busy(*this);
  SwitchScene(std::string(name));
  return true;
}

// Under LoadSceneNow the destroys queued here are flushed when the outermost BusyScope ends; under
// EndOfFrame they wait for its next round.
void Engine::SwitchScene(const std::string& name) {
  BusyScope busy(*this);
  // A pause belongs to the scene that made it.
  simulationPaused_ = false;
  // The old objects go while active_ still points to their scene, so their callbacks can use it.
  // From the reset until the new scene is assigned active_ is null, so no game code may run in
  // between.
  active_->DestroyAllObjects();
  active_.reset();
  active_ = std::make_unique<Scene>(Scene::Key{}, *this, name);
  // Build first, wake after: a component's Awake may look up any object of its scene.
  builders_.at(name)(*active_);
  active_->running_ = true;
  // Marking ends before the first activation is sent, and the second loop walks its own list, so
  // callbacks may add roots freely. The raw pointers stay valid because Destroy only queues while
  // busy.
  std::vector<Object*> changed;
  for (auto& root : active_->roots_)
    root->MarkActive(true, changed);
  for (Object* o : changed)
    o->SendActivation();
}

// Ownership passes straight from one scene to the other, and the subtree's scene pointers are
// updated after that. A root that is already kept alive is left as it is.
void Engine::KeepAlive(Object& root) {
  GRIDLINE_ASSERT(!root.parent(), "only root objects can be kept alive");
  if (&root.scene() == keepAlive_.get()) return;
  keepAlive_->AdoptRoot(root.scene().ReleaseRoot(root));
  root.SetSceneRecursive(*keepAlive_);
}

Object& Engine::CreateObject(std::string name) {
  return active_->CreateObject(std::move(name));
}

// A copy under a parent keeps the original's local pose, so it is placed relative to the new
// parent. The BusyScope holds back any Destroy made while the copy wakes, so the tree stays whole
// until then.
Object& Engine::Instantiate(const Object& original, Object* parent) {
  BusyScope busy(*this);
  Scene& scene = parent ? parent->scene() : *active_;
  std::unique_ptr<Object> copy = CopyTree(original, scene);
  if (!parent) {
    // A root copy lands where the original is in the world.
    const WorldPose world = original.transform().worldPose();
    // A root has no parent to compose with, so the world pose can be written straight into the
    // local fields.
    copy->transform_.localPosition_ = world.position;
    copy->transform_.localRotation_ = world.rotation;
    copy->transform_.localScale_ = world.scale;
    copy->transform_.Touch();
  }
  return AttachAndWake(std::move(copy), scene, parent);
}

// The scale stays the original's local scale, whereas the overload above gives a root copy the
// world scale.
Object& Engine::Instantiate(const Object& original, Vec3 position, Quat rotation) {
  BusyScope busy(*this);
  std::unique_ptr<Object> copy = CopyTree(original, *active_);
  // Placed before waking, so Awake sees the final pose.
  copy->transform_.localPosition_ = position;
  copy->transform_.localRotation_ = NormalizedQuat(rotation);
  copy->transform_.Touch();
  return AttachAndWake(std::move(copy), *active_, nullptr);
}

// Handles are remapped only after the whole tree is cloned, because a component on the root may
// refer to a child that is copied last and has no entry in the map before then.
std::unique_ptr<Object> Engine::CopyTree(const Object& original, Scene& scene) {
  RefRemap remap;
  std::vector<Component*> cloned;
  std::unique_ptr<Object> copy = CloneTree(original, scene, remap, cloned);
  copy->name_ += kCloneSuffix;
  for (Component* c : cloned)
    c->RemapRefs(remap);
  return copy;
}

// The reference is taken before the pointer is moved away; the object itself stays where it is.
// For a root, the scene's running_ takes the place of the parent's active state, so a copy made
// inside a scene builder waits for SwitchScene to wake it.
Object& Engine::AttachAndWake(std::unique_ptr<Object> copy, Scene& scene, Object* parent) {
  Object& object = *copy;
  if (parent) {
    object.parent_ = parent;
    parent->children_.push_back(std::move(copy));
  } else {
    scene.AdoptRoot(std::move(copy));
  }
  object.RefreshActive(parent ? parent->activeInHierarchy() : scene.running_);
  return object;
}

// Copies parent before children and keeps the order of both components and children. Nothing wakes
// here: the components are only collected for CopyTree.
std::unique_ptr<Object> Engine::CloneTree(const Object& original, Scene& scene, RefRemap& remap,
                                          std::vector<Component*>& clonedComponents) {
  auto copy = std::make_unique<Object>(Object::Key{}, scene, original.name());
  copy->SetTag(original.tag());
  copy->SetLayer(original.layer());
  copy->activeSelf_ = original.activeSelf();
  copy->transform_.localPosition_ = original.transform().localPosition();
  copy->transform_.localRotation_ = original.transform().localRotation();
  copy->transform_.localScale_ = original.transform().localScale();
  copy->transform_.Touch();  // a world pose composed for the copy starts from these values
  remap.Add(original, *copy);
  for (std::size_t i = 0; i < original.componentCount(); ++i) {
    const Component& c = original.component(i);
    // destroying_ is set once the destroy is carried out, so a component whose destroy is merely
    // queued is still copied.
    if (c.destroying_) continue;
    std::unique_ptr<Component> cc = c.Clone();
    cc->object_ = copy.get();
    remap.Add(c, *cc);
    clonedComponents.push_back(cc.get());
    copy->components_.push_back(std::move(cc));
  }
  for (std::size_t i = 0; i < original.childCount(); ++i) {
    std::unique_ptr<Object> child = CloneTree(original.child(i), scene, remap, clonedComponents);
    child->parent_ = copy.get();
    copy->children_.push_back(std::move(child));
  }
  return copy;
}

// The flag makes repeated calls harmless. The queue holds handles, not pointers, so an object that
// has died with its parent by the time of the flush is skipped.
void Engine::Destroy(Object& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyObjects_.emplace_back(object);
  if (busy_ == 0 && !inFrame_) FlushDestroys();
}

// No flag is set here, so one component may be queued twice; the flush then finds the second
// handle empty.
void Engine::Destroy(Component& component) {
  if (component.destroying_) return;
  destroyComponents_.emplace_back(component);
  if (busy_ == 0 && !inFrame_) FlushDestroys();
}

// busy_ is counted by hand because the end of a BusyScope outside a frame would call this function
// again, without end.
void Engine::FlushDestroys() {
  ++busy_;
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    // Each batch is swapped out first, so callbacks can queue more without disturbing the loop;
    // the outer loop then picks those up. Components go before objects in each batch.
    std::vector<ComponentRef<Component>> components;
    components.swap(destroyComponents_);
    for (auto& ref : components) {
      if (Component* c = ref.get()) DestroyNow(*c);
    }
    std::vector<ObjectRef> objects;
    objects.swap(destroyObjects_);
    for (auto& ref : objects) {
      if (Object* o = ref.get()) DestroyNow(*o);
    }
  }
  --busy_;
}

namespace {
// Lists each parent before its children, depth first.
void CollectSubtree(Object& root, std::vector<Object*>& out) {
  out.push_back(&root);
  for (std::size_t i = 0; i < root.childCount(); ++i)
    CollectSubtree(root.child(i), out);
}
}  // namespace

void Engine::DestroyNow(Object& object) {
  ++busy_;
  std::vector<Object*> subtree;
  CollectSubtree(object, subtree);
  // Every OnDisable of the subtree before any OnDestroy, so OnDestroy never sees a half-live
  // sibling.
  for (Object* o : subtree) {
    // Marks the children too, so a Destroy on one of them from a callback below queues nothing.
    o->destroyPending_ = true;
    // The size is read again on each turn because a callback may add a component to the object.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (!c.destroying_) c.SendEnabled(false);
    }
  }
  for (Object* o : subtree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroying_) continue;
      // Set before OnDestroy, so a Destroy of the same component from inside it returns at once. A
      // component that never woke gets no OnDestroy.
      c.destroying_ = true;
      if (c.awoken_) c.OnDestroy();
      Unregister(c);
      CancelRoutinesOf(c);
    }
    o->activeInHierarchy_ = false;
  }
  // Detaching hands over ownership, and the reset frees the whole subtree. It comes after the
  // loops because they use raw pointers into it.
  std::unique_ptr<Object> owned = object.DetachFromParent();
  owned.reset();
  --busy_;
}

// The component is freed by the erase at the end, so callers must not touch it afterwards. Its
// place is searched for only after the callbacks, which may have changed the object's list.
void Engine::DestroyNow(Component& component) {
  if (component.destroying_) return;
  Object& o = component.object();
  component.SendEnabled(false);
  component.destroying_ = true;
  if (component.awoken_) component.OnDestroy();
  Unregister(component);
  CancelRoutinesOf(component);
  auto it =
      std::find_if(o.components_.begin(), o.components_.end(),
                   [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
  GRIDLINE_ASSERT(it != o.components_.end(), "the component is not on its object");
  o.components_.erase(it);
}

// Stores the component's place in each list, so Unregister needs no search. Bit p of the mask
// stands for passes_[p]: a mask of 6 (bits 1 and 2) enters the Update and LateUpdate lists and no
// other.
void Engine::Register(Component& c) {
  c.liveIndex_ = live_.size();
  live_.push_back(&c);
  c.passMask_ = c.callbacks();
  for (std::size_t p = 0; p < kFrameCallbackCount; ++p) {
    if (!(c.passMask_ & (1u << p))) continue;
    c.passIndex_[p] = passes_[p].size();
    passes_[p].push_back(&c);
  }
  ++liveCount_;
  pendingStart_.emplace_back(c);
  startsDue_ = true;
}

// Writes nulls instead of erasing, so a pass that is walking the lists keeps its indexes. The
// first check lets a component that never woke, or is already out, pass through unharmed.
void Engine::Unregister(Component& c) {
  if (!c.awoken_ || c.liveIndex_ >= live_.size() || live_[c.liveIndex_] != &c) return;
  live_[c.liveIndex_] = nullptr;
  for (std::size_t p = 0; p < kFrameCallbackCount; ++p) {
    if (c.passMask_ & (1u << p)) passes_[p][c.passIndex_[p]] = nullptr;
  }
  --liveCount_;
}

Object* Engine::Find(std::string_view path) const {
  if (Object* o = active_->Find(path)) return o;
  return keepAlive_->Find(path);
}

Object* Engine::FindWithTag(std::string_view tag) const {
  if (Object* o = active_->FindWithTag(tag)) return o;
  return keepAlive_->FindWithTag(tag);
}

std::vector<Object*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<Object*> out = active_->FindAllWithTag(tag);
  for (Object* o : keepAlive_->FindAllWithTag(tag))
    out.push_back(o);
  return out;
}

// Starts the queued components that are active and keeps the rest waiting, in order, ahead of
// newcomers.
void Engine::RunStarts() {
  if (pendingStart_.empty() || !startsDue_) return;
  // Cleared before the Starts run, so a component woken by one of them raises it again and is
  // looked at next frame.
  startsDue_ = false;
  std::vector<ComponentRef<Component>> pending;
  pending.swap(pendingStart_);
  std::vector<ComponentRef<Component>> waiting;
  for (auto& ref : pending) {
    Component* c = ref.get();
    if (!c || c->destroying_ || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      waiting.push_back(std::move(ref));  // starts once enabled
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  // Components woken during the Starts above queued themselves meanwhile.
  for (auto& ref : pendingStart_)
    waiting.push_back(std::move(ref));
  pendingStart_.swap(waiting);
}

template <class Fn>
void Engine::ForEachInPass(std::size_t pass, Fn&& fn) {
  // Components woken during this pass are not started yet and so wait for the next frame.
  const std::vector<Component*>& list = passes_[pass];
  // The count is fixed here and entries are read by index, since a callback may wake components
  // and make the list grow or move its storage.
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c && c->started_ && c->isActiveAndEnabled()) fn(*c);
  }
}

void Engine::Frame(float dt) {
  GRIDLINE_ASSERT(!inFrame_, "Frame called from inside a frame");
  if (rooms_) {
    // Room callbacks create and destroy objects and load scenes as any caller between frames.
    const BusyScope busy(*this);
    // Runs before inFrame_ is set, so destroys made by the callbacks are flushed when this block
    // ends, before the frame proper. A LoadScene from here is still served at the end of this
    // frame.
    rooms_->Service();
  }
  inFrame_ = true;
  ++busy_;
  // Shapes from the frame before are gone; this frame's overlays draw afresh.
  debugLines_.Clear();
  // The clocks are summed in double and narrowed to float only for time_, so small deltas are not
  // lost in a long run. At a time scale of 0.5, a dt of 0.02 adds 0.02 to the unscaled clock and
  // 0.01 to the game clock.
  const double scaled = static_cast<double>(dt) * time_.timeScale;
  unscaledTime_ += dt;
  gameTime_ += scaled;
  // Three paused frames of 0.02 add 0.06 to both game time and held time. Their difference stays
  // put, so the resume brings no burst of catch-up steps.
  if (simulationPaused_) heldTime_ += scaled;
  ++time_.frameCount;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime = static_cast<float>(unscaledTime_);

  RunStarts();

  // Fixed steps catch the physics clock up with game time less the held time; the epsilon
  // keeps a frame of exactly one step from being split by rounding. With frames of one delta
  // the held time is a whole number of them, so the difference is exact.
  while (!simulationPaused_ && fixedTime_ + kFixedStep <= gameTime_ - heldTime_ + 1e-7) {
    // If the clock is two and a half steps behind, the loop runs twice and leaves the half for
    // later frames. The pause flag is read before each step, so a FixedUpdate that pauses still
    // gets this step's physics but no further step.
    fixedTime_ += kFixedStep;
    time_.inFixedStep = true;
    time_.time = static_cast<float>(fixedTime_ + heldTime_);
    time_.deltaTime = kFixedStep;
    ++time_.fixedStepCount;
    // Comes before the physics, so what FixedUpdate sets is in place for the same step.
    ForEachInPass(0, [](Component& c) { c.FixedUpdate(); });
    const auto physicsStart = std::chrono::steady_clock::now();
    if (keepAlive_->hasPhysics()) keepAlive_->physics().Step(kFixedStep);
    if (active_->hasPhysics()) active_->physics().Step(kFixedStep);
    physicsWallSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - physicsStart).count();
  }
  // From here on callbacks see the frame's own time and delta instead of those of the last step.
  time_.inFixedStep = false;
  time_.time = static_cast<float>(gameTime_);
  time_.deltaTime = static_cast<float>(scaled);

  // Found once and shared, so the canvas and OnGUI work from the same click.
  const std::optional<Vec2> click = ClickOf(input_);
  DispatchClick(click);
  ForEachInPass(1, [](Component& c) { c.Update(); });
  RunRoutines();
  ForEachInPass(2, [](Component& c) { c.LateUpdate(); });
  gui_.BeginFrame(click);
  ForEachInPass(3, [](Component& c) { c.OnGUI(); });

  // Destroys and switches wait until no pass is walking the lists. Input is closed after them, so
  // Awake and OnDestroy callbacks still see this frame's input.
  EndOfFrame();
  input_.EndFrame();
  // Last, so the sources play what this frame's callbacks set, for as long as the frame lasted
  // on the unscaled clock (a slowed or paused game still sounds in real time).
  audio_.Mix(dt);
  --busy_;
  inFrame_ = false;
}

void Engine::EndOfFrame() {
  for (int round = 0; round < kMaxEndOfFrameRounds; ++round) {
    // Each round flushes and then switches, since either may ask for more. If every new scene
    // loads another as it wakes, 16 switches happen and the next request stays for the following
    // frame.
    FlushDestroys();
    if (pendingScene_.empty()) break;
    std::string name;
    // Emptied before the switch, so a LoadScene made while the new scene wakes is not lost.
    name.swap(pendingScene_);
    SwitchScene(name);
  }
  // Drop the holes destroyed components left in the update list.
  if (live_.size() > 2 * liveCount_ + 64) {
    // Compacts only when holes clearly outnumber live entries: with 100 live components, from 265
    // entries on. Wake order is kept, and the stored indexes are rewritten because Unregister
    // relies on them.
    std::size_t out = 0;
    for (Component* c : live_) {
      if (!c) continue;
      c->liveIndex_ = out;
      live_[out++] = c;
    }
    live_.resize(out);
    for (std::size_t p = 0; p < kFrameCallbackCount; ++p) {
      std::vector<Component*>& list = passes_[p];
      std::size_t kept = 0;
      for (Component* c : list) {
        if (!c) continue;
        c->passIndex_[p] = kept;
        list[kept++] = c;
      }
      list.resize(kept);
    }
  }
}

void Engine::RunFrames(int count, float dt) {
  for (int i = 0; i < count; ++i)
    Frame(dt);
}

// The condition is tested before the limit, so one that holds already returns true without a
// frame, and one met by the last frame still counts. The limit is in game time: at a time scale of
// 0 only the condition or a quit request ends the loop.
bool Engine::RunUntil(const std::function<bool()>& done, float maxSeconds, float dt) {
  const double end = gameTime_ + maxSeconds;
  while (!done()) {
    if (gameTime_ >= end || quitRequested_) return false;
    Frame(dt);
  }
  return true;
}

// Components woken by these callbacks lie beyond the fixed count and are not told.
void Engine::SetApplicationPaused(bool paused) {
  const std::size_t count = live_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = live_[i];
    if (c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
  }
}

float Engine::simulationTime() const {
  return static_cast<float>(time_.inFixedStep ? fixedTime_ : gameTime_ - heldTime_);
}

// Unlike simulationTime, this ignores the fixed step: a wait scheduled in FixedUpdate counts from
// the frame's time, not the step's.
double Engine::Now(RoutineClock clock) const {
  return clock == RoutineClock::Game ? gameTime_ : gameTime_ - heldTime_;
}

// A negative wait counts as zero. A zero wait scheduled in Update runs later in the same frame,
// but one scheduled from a routine or LateUpdate runs in the next.
RoutineId Engine::ScheduleRoutine(Component& owner, float seconds, std::function<void()> fn,
                                  RoutineClock clock) {
  const RoutineId id = nextRoutineId_++;
  routines_.push_back({id, Now(clock) + std::max(0.0f, seconds), clock,
                       ComponentRef<Component>(owner), std::move(fn)});
  return id;
}

// An entry of the due list is disarmed by emptying its owner, not erased, because RunRoutines may
// be walking that list.
void Engine::CancelRoutine(RoutineId id) {
  std::erase_if(routines_, [id](const Routine& r) { return r.id == id; });
  // One that is due this very pass is dropped too.
  for (Routine& r : dueRoutines_) {
    if (r.id == id) r.owner.Reset();
  }
}

// Also sweeps out routines whose owner is already gone.
void Engine::CancelRoutinesOf(const Component& owner) {
  auto owned = [&](const Routine& r) {
    const Component* c = r.owner.get();
    return c == nullptr || c == &owner;
  };
  std::erase_if(routines_, owned);
  for (Routine& r : dueRoutines_) {
    if (owned(r)) r.owner.Reset();
  }
}

// Due routines are moved out before any runs, so a callback can schedule or cancel without
// touching the list being walked.
void Engine::RunRoutines() {
  if (routines_.empty()) return;
  // Split into due and waiting in one pass; the due buffer is reused from frame to frame.
  dueRoutines_.clear();
  std::size_t kept = 0;
  for (Routine& r : routines_) {
    if (r.due <= Now(r.clock) + 1e-7) {
      dueRoutines_.push_back(std::move(r));
    } else {
      // Waiting routines slide down in order, which the stable sort needs for ties; the check
      // avoids moving one onto itself.
      if (&routines_[kept] != &r) routines_[kept] = std::move(r);
      ++kept;
    }
  }
  routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(kept), routines_.end());
  // In order of due time on the game clock: a wait on the simulation clock is due later by the
  // time held so far.
  const auto dueOnGameClock = [&](const Routine& r) {
    // With 3 seconds held, a simulation wait due at 4 counts as 7, so it runs after a game wait
    // due at 6.
    return r.clock == RoutineClock::Game ? r.due : r.due + heldTime_;
  };
  std::stable_sort(
      dueRoutines_.begin(), dueRoutines_.end(),
      [&](const Routine& a, const Routine& b) { return dueOnGameClock(a) < dueOnGameClock(b); });
  for (Routine& r : dueRoutines_) {
    Component* owner = r.owner.get();
    // A routine whose owner's object is inactive when it falls due is dropped, not put off. Only
    // the object is checked, so a disabled component on an active object still gets its call.
    if (owner && !owner->destroying_ && owner->object().activeInHierarchy()) r.fn();
  }
  dueRoutines_.clear();
}

// Finds the target first, then moves the focus and applies typing, and calls the button last.
void Engine::DispatchClick(std::optional<Vec2> click) {
  ComponentRef<UIButton> hit;
  ComponentRef<UITextField> field;
  if (click) {
    const CanvasFit fit(static_cast<float>(input_.screenWidth()),
                        static_cast<float>(input_.screenHeight()));
    const Vec2 at = fit.ToCanvas(*click);
    const auto visit = [&](Object& o) {
      UIButton* button = o.GetComponent<UIButton>();
      UITextField* editable = o.GetComponent<UITextField>();
      if (!(button && button->enabled()) && !(editable && editable->enabled())) return;
      UIText::Rect r;
      if (const auto* text = o.GetComponent<UIText>())
        r = text->rect();
      else if (const auto* image = o.GetComponent<UIImage>())
        r = image->rect;
      else
        return;
      if (!r.Contains(at)) return;
      // Filters get the click in interface pixels, not in canvas units, and a single refusal rules
      // the object out.
      for (const RaycastFilter* filter : o.GetComponents<RaycastFilter>()) {
        if (!filter->IsRaycastLocationValid(*click)) return;
      }
      // Each match replaces both handles, so the last one visited wins, and the active scene beats
      // the keep-alive scene. A text field found later also clears a button found earlier.
      hit = ComponentRef<UIButton>(button && button->enabled() ? button : nullptr);
      field = ComponentRef<UITextField>(editable && editable->enabled() ? editable : nullptr);
    };
    keepAliveScene().ForEachObject(visit, false);
    activeScene().ForEachObject(visit, false);
  }
  // The keyboard goes to one field at a time: the one clicked, until Return or a click
  // elsewhere.
  const bool letGo = click || input_.GetKeyDown(Key::Return);
  // Most frames nobody clicks or types: then nothing here walks the scenes.
  if (letGo || !input_.typedText().empty() || input_.GetKeyDown(Key::Backspace)) {
    const auto edit = [&](Object& o) {
      UITextField* f = o.GetComponent<UITextField>();
      if (!f) return;
      // A click that hits no field leaves the handle empty, so every field loses focus. Focus is
      // settled before the edit below, so typing in the frame of the click goes to the new field.
      if (letGo) f->focused = f == field.get() && !input_.GetKeyDown(Key::Return);
      UIText* text = o.GetComponent<UIText>();
      if (f->focused && text && o.activeInHierarchy())
        text->SetText(EditedText(text->text(), input_, f->maxLength));
    };
    keepAliveScene().ForEachObject(edit, true);
    activeScene().ForEachObject(edit, true);
  }
  // Called after both walks, so the callback may create objects without disturbing them.
  if (UIButton* button = hit.get(); button && button->onClick) button->onClick();
}

}  // namespace gridline
