// The order in which the engine calls component hooks (docs/frame-order.md).
#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/scene.hpp"
#include "scene_fixture.hpp"

namespace gridline::testing {
namespace {

using Journal = std::vector<std::string>;

// One row of the table. run gets a fresh engine, and the journal it returns must equal expected
// exactly, so an extra call fails a case just as a missing one does.
struct LifecycleCase {
  const char* name;
  // Builds, acts and returns the part of the journal the case is about.
  std::function<Journal(EngineFixture&)> run;
  Journal expected;
};

class LifecycleTest : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTest, CallsHooksInOrder) {
  EngineFixture f;
  EXPECT_EQ(GetParam().run(f), GetParam().expected);
}

// Recorder writes its id and the hook's name. The per-frame hooks are written only when its last
// argument is true, so the cases about waking and destroying leave it out. Many cases clear the
// journal after their setup, and "--" marks a point in time within the lines that remain.
const LifecycleCase kCases[] = {
    {"CreateThenFirstFrame",
     [](EngineFixture& f) {
       Object& o = f.engine.CreateObject("car");
       // Awake and OnEnable run as each component is added, so they come in pairs. Start and the
       // frame hooks wait for the frame and go hook by hook, a before b each time.
       o.AddComponent<Recorder>(&f.journal, "a", true);
       o.AddComponent<Recorder>(&f.journal, "b", true);
       f.Frame();
       return f.Take();
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.FixedUpdate",
      "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnGUI",
      "b.OnGUI"}},
    {"AddedDisabledAwakesButWaitsToStart",
     [](EngineFixture& f) {
       Object& o = f.engine.CreateObject("car");
       auto& r = o.AddComponent<Recorder>(&f.journal, "a", true);
       // Awake has already run by now and its line is cleared below. Nothing comes before "--"
       // because Start waits for the first frame in which the component is enabled.
       r.SetEnabled(false);
       f.journal.clear();
       f.Frame();
       f.journal.push_back("--");
       r.SetEnabled(true);
       f.Frame();
       return f.Take();
     },
     {"--", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnGUI"}},
    {"DisabledGetsNoFrameCallbacksAndStartsOnce",
     [](EngineFixture& f) {
       Object& o = f.engine.CreateObject("car");
       auto& r = o.AddComponent<Recorder>(&f.journal, "a", true);
       f.Frame();
       f.journal.clear();
       r.SetEnabled(false);
       f.Frame();
       // Enabling again brings OnEnable but no second Start, since the first frame has already
       // started the component.
       r.SetEnabled(true);
       f.Frame();
       return f.Take();
     },
     {"a.OnDisable", "a.OnEnable", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnGUI"}},
    {"InactiveObjectWakesOnActivation",
     [](EngineFixture& f) {
       Object& o = f.engine.CreateObject("car");
       // Unlike a disabled component, one on an inactive object does not even get Awake until the
       // object is activated.
       o.SetActive(false);
       o.AddComponent<Recorder>(&f.journal, "a");
       f.Frame();
       f.journal.push_back("--");
       o.SetActive(true);
       f.Frame();
       return f.Take();
     },
     {"--", "a.Awake", "a.OnEnable", "a.Start"}},
    {"ParentDeactivationReachesChildren",
     [](EngineFixture& f) {
       Object& parent = f.engine.CreateObject("parent");
       Object& child = f.engine.activeScene().CreateObject("child", &parent);
       parent.AddComponent<Recorder>(&f.journal, "p");
       child.AddComponent<Recorder>(&f.journal, "c");
       f.Frame();
       f.journal.clear();
       parent.SetActive(false);
       child.SetActive(false);  // already inactive in the hierarchy: nothing more
       parent.SetActive(true);  // child stays inactive by its own flag
       // Both the parent and the child's own flag are on now, so only at this point does the child
       // get its OnEnable.
       child.SetActive(true);
       return f.Take();
     },
     {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},
    {"DestroyWaitsForEndOfFrame",
     [](EngineFixture& f) {
       Object& o = f.engine.CreateObject("car");
       Object& child = f.engine.activeScene().CreateObject("wheel", &o);
       o.AddComponent<Recorder>(&f.journal, "a");
       child.AddComponent<Recorder>(&f.journal, "w");
       auto& killer = f.engine.CreateObject("killer").AddComponent<Recorder>(&f.journal, "k");
       f.Frame();
       f.journal.clear();
       // Destroys its target from inside Update, the case in which the object must live on until
       // the frame ends.
       struct Destroyer : Behaviour<Destroyer> {
         ObjectRef target;
         std::vector<std::string>* journal;
         void Update() override {
           // Once the target is gone the handle tests false, so later frames do nothing and the
           // line below is written only once.
           if (!target) return;
           engine().Destroy(*target);
           journal->push_back(target ? "alive after Destroy" : "gone at once");
         }
       };
       auto& d = killer.object().AddComponent<Destroyer>();
       // Can be set after AddComponent, because Update does not run before the next frame.
       d.target = o;
       d.journal = &f.journal;
       f.Frame();  // Destroyer starts
       f.Frame();
       // In the expected journal OnDisable reaches the whole tree, parent first, before the first
       // OnDestroy. The killer's own Recorder adds nothing, as it neither wakes nor ends here.
       f.journal.push_back(d.target ? "alive after frame" : "gone after frame");
       return f.Take();
     },
     {"alive after Destroy", "a.OnDisable", "w.OnDisable", "a.OnDestroy", "w.OnDestroy",
      "gone after frame"}},
    {"PauseReachesEnabledComponents",
     [](EngineFixture& f) {
       f.engine.CreateObject("a").AddComponent<Recorder>(&f.journal, "a");
       // Disabled before the pause, so no line of b may appear; the clear below drops what adding
       // and disabling wrote.
       f.engine.CreateObject("b").AddComponent<Recorder>(&f.journal, "b").SetEnabled(false);
       f.journal.clear();
       f.engine.SetApplicationPaused(true);
       f.engine.SetApplicationPaused(false);
       return f.Take();
     },
     {"a.Pause", "a.Resume"}},
};

// The case's name becomes part of the test's name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engine, LifecycleTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A component whose Awake looks up an object built after it in the same scene.
class FindsLaterSibling : public Behaviour<FindsLaterSibling> {
 public:
  explicit FindsLaterSibling(bool* found) : found_(found) {}
  void Awake() override { *found_ = scene().Find("/Later") != nullptr; }

 private:
  // Points at a local of the test, which must outlive every load that wakes this component.
  bool* found_;
};

TEST(SceneLoad, EndsOldSceneAtEndOfFrameAndWakesNewOneWhole) {
  EngineFixture f;
  bool foundLater = false;
  f.engine.RegisterScene(
      "first", [&](Scene& s) { s.CreateObject("old").AddComponent<Recorder>(&f.journal, "old"); });
  // The builder captures the test's locals by reference and runs when the scene is loaded, not
  // here.
  f.engine.RegisterScene("second", [&](Scene& s) {
    Object& early = s.CreateObject("Early");
    early.AddComponent<Recorder>(&f.journal, "new");
    // Added while "/Later" does not exist yet. It can be found only if Awake is held back until
    // the whole builder has run.
    early.AddComponent<FindsLaterSibling>(&foundLater);
    s.CreateObject("Later");
  });
  ASSERT_TRUE(f.engine.LoadSceneNow("first"));
  // Made in the scene "first" and then kept alive, so it must not end with that scene; a
  // "keep.OnDisable" in the journal below would show that it had.
  Object& keeper = f.engine.CreateObject("keeper");
  keeper.AddComponent<Recorder>(&f.journal, "keep");
  f.engine.KeepAlive(keeper);
  ObjectRef old = f.engine.Find("/old");
  // Makes sure the handle is good now, so that its testing false after the load means something.
  ASSERT_TRUE(old);
  f.Frame();
  f.journal.clear();

  ASSERT_TRUE(f.engine.LoadScene("second"));
  EXPECT_EQ(f.engine.activeScene().name(), "first") << "a load waits for the end of the frame";
  f.Frame();
  EXPECT_EQ(f.engine.activeScene().name(), "second");
  // The old scene ends completely before the new one wakes. There is no "new.Start" because the
  // load comes at the end of this frame; Start follows in the next one.
  EXPECT_EQ(f.Take(), (Journal{"old.OnDisable", "old.OnDestroy", "new.Awake", "new.OnEnable"}));
  EXPECT_TRUE(foundLater);
  EXPECT_FALSE(old) << "a handle into an ended scene tests false";
  EXPECT_TRUE(f.engine.Find("/keeper")) << "keep-alive objects survive loads";
  f.Frame();
  EXPECT_EQ(f.Take(), (Journal{"new.Start"}));
}

TEST(SceneLoad, UnknownSceneIsAnErrorAndChangesNothing) {
  EngineFixture f;
  f.engine.RegisterScene("first", [](Scene& s) { s.CreateObject("x"); });
  ASSERT_TRUE(f.engine.LoadSceneNow("first"));
  EXPECT_FALSE(f.engine.LoadScene("FTRACKS/Track42"));
  f.Frame();
  EXPECT_EQ(f.engine.activeScene().name(), "first");
  // The error has to name the scene that was asked for.
  EXPECT_TRUE(f.log.HasLine(LogLevel::Error, "FTRACKS/Track42"));
}

// The single-instance pattern: a duplicate destroys its own object while waking.
class SingleInstance : public Behaviour<SingleInstance> {
 public:
  // Shared by all engines in the process, so a test using it resets it before and after.
  static inline ComponentRef<SingleInstance> instance;
  void Awake() override {
    // A handle to a destroyed instance tests false, so a new one can take the place; only a living
    // instance makes this one a duplicate.
    if (instance) {
      engine().Destroy(object());
      return;
    }
    instance = *this;
    engine().KeepAlive(object());
  }
};

TEST(SceneLoad, DuplicateSingletonDestroysItselfDuringLoad) {
  EngineFixture f;
  SingleInstance::instance.Reset();
  f.engine.RegisterScene("garage",
                         [](Scene& s) { s.CreateObject("holder").AddComponent<SingleInstance>(); });
  ASSERT_TRUE(f.engine.LoadSceneNow("garage"));
  // The first load's holder has moved to the keep-alive scene, so it survives the second load,
  // which builds another holder whose Awake finds this one.
  SingleInstance* first = SingleInstance::instance.get();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(f.engine.LoadScene("garage"));
  f.Frame();
  // The first frame does the load at its end, where the duplicate asks for its own destruction;
  // the second leaves time for a destroy that waits for the end of a frame.
  f.Frame();
  EXPECT_EQ(SingleInstance::instance.get(), first);
  EXPECT_EQ(f.engine.activeScene().FindByName("holder", true), nullptr);
  // One root means the first holder alone is kept: the duplicate returned from Awake before
  // reaching KeepAlive.
  EXPECT_EQ(f.engine.keepAliveScene().rootCount(), 1u);
  SingleInstance::instance.Reset();
}

TEST(Destroy, ComponentAloneLeavesItsObject) {
  EngineFixture f;
  Object& o = f.engine.CreateObject("car");
  auto& r = o.AddComponent<Recorder>(&f.journal, "a");
  // The handle is what may still be asked after the Destroy; the plain reference r must not be
  // used from then on.
  ComponentRef<Recorder> ref = r;
  f.Frame();
  f.journal.clear();
  f.engine.Destroy(r);  // outside a frame: at once
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(f.Take(), (Journal{"a.OnDisable", "a.OnDestroy"}));
}

TEST(Destroy, EngineShutdownDestroysEverything) {
  // Declared outside the block, like kept, because the engine's destructor still writes to the
  // journal and the handle is tested after the engine is gone.
  std::vector<std::string> journal;
  ObjectRef kept;
  {
    // Made before the engine, which uses it, and so destroyed after it.
    Log log;
    Engine engine(log);
    engine.CreateObject("a").AddComponent<Recorder>(&journal, "a");
    Object& k = engine.CreateObject("k");
    k.AddComponent<Recorder>(&journal, "k");
    engine.KeepAlive(k);
    kept = k;
    journal.clear();
  }
  EXPECT_FALSE(kept);
  // The active scene's objects end before the kept ones, each with OnDisable ahead of OnDestroy.
  EXPECT_EQ(journal, (Journal{"a.OnDisable", "a.OnDestroy", "k.OnDisable", "k.OnDestroy"}));
}

}  // namespace
}  // namespace gridline::testing
