#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class UIText;

// The panel that now and then asks the player to rate the game: after the 4th and the 9th race
// launch, three times at most, and never again once the player rated, sent feedback or
// declined. Low stars turn its button into feedback (a mail), high ones into the store page.
class RateManager : public Behaviour<RateManager> {
 public:
  enum Option { kLater = 0, kFeedback = 1, kRate = 2 };

  static inline ComponentRef<RateManager> instance;
  static inline std::array<std::string, 3> msgs = {"Remind Later", "Send Us Feedback", "Rate Now"};

  ComponentRef<UIText> title, sentence, btnText;
  ObjectRef ratePanel;
  ObjectRef canvas;              // the garage's own interface, hidden while the panel shows
  std::vector<ObjectRef> Stars;  // each carries a UIImage
  std::array<std::string, 2> starSp = {"star off", "star on"};
  int status = kLater;
  bool popupVisible = false;
  std::string androidPackageName = "com.gridline.game";
  std::string email = "feedback@gridline.invalid";
  std::string subject = "Feedback about your game";
  std::string body;

  int SelectedOption() const { return status; }

  void Awake() override;
  void OnApplicationPause(bool paused) override;

  // The garage's start-up check: shows the panel when the launches so far call for it.
  static void SetRate();
  void Show();
  void OnClickRateStars(int st);
  void SendFeedbackRate();
  void OnClickRate();
  void OnClickFeedback();
  void OnClickLater();
  void OnClickNever();
  void SetRatePanel(bool state, bool rateDone = false);
  void ResetRateDialog();

 private:
  void Select(int option);
};

// Encodes `text` the way web forms do, then writes each "+" as "%20": letters, digits and
// "-_.~" stay as they are, everything else (UTF-8 bytes too) becomes %-codes.
std::string MyEscapeURL(const std::string& text);

}  // namespace gridline
