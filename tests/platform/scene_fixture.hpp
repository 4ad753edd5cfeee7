#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/object.hpp"

namespace gridline::testing {

inline void ExpectNear(Vec3 actual, Vec3 expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Writes "<id>.<Callback>" into a shared journal for every engine callback it gets.
// Per-frame callbacks are journaled only while `perFrame` is set, so tests stay readable.
class Recorder : public Behaviour<Recorder> {
 public:
  Recorder(std::vector<std::string>* journal, std::string id, bool perFrame = false)
      : journal_(journal), id_(std::move(id)), perFrame_(perFrame) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { NoteFrame("FixedUpdate"); }
  void Update() override { NoteFrame("Update"); }
  void LateUpdate() override { NoteFrame("LateUpdate"); }
  void OnGUI() override { NoteFrame("OnGUI"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void SetId(std::string id) { id_ = std::move(id); }
  void SetPerFrame(bool on) { perFrame_ = on; }
  int updates = 0;

 private:
  void Note(const char* what) { journal_->push_back(id_ + "." + what); }
  void NoteFrame(const char* what) {
    if (std::string_view(what) == "Update") ++updates;
    if (perFrame_) Note(what);
  }
  std::vector<std::string>* journal_;
  std::string id_;
  bool perFrame_;
};

struct EngineFixture {
  // Declared before the engine: its shutdown still writes to the journal.
  std::vector<std::string> journal;
  Log log{};
  Engine engine{log, 1};

  EngineFixture() { log.StartCapture(false); }
  // One headless frame of exactly one physics step.
  void Frame() { engine.Frame(kFixedStep); }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(journal);
    return out;
  }
};

}  // namespace gridline::testing
