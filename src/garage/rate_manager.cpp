/*
 * Decides when the rating panel appears and carries out the player's answer. SetRate checks the
 * launch count, then Show checks and counts the prompts; SetRatePanel swaps the panel with the
 * garage interface and saves the profile. Clicking stars sets status, which SendFeedbackRate later
 * acts on. The rate, feedback and never handlers write the rated key before closing the panel, so
 * that the save on closing includes it.
 */
#include "garage/rate_manager.hpp"

#include <cstdio>
#include <ctime>

#include "garage/profile_keys.hpp"
#include "platform/engine/engine.hpp"
#include "platform/gui/ui_image.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

namespace {

constexpr int kLaunchesPerPrompt = 5;
constexpr int kPromptAtRemainder = 4;  // after the 4th, 9th, ... launch

void SetShown(const ObjectRef& ref, bool shown) {
  if (Object* o = ref.get()) o->SetActive(shown);
}

std::string LocalDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

std::string MyEscapeURL(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a UTF-8 byte such as 0xC3 could be negative as a plain char and
  // index kHex out of bounds. Here it splits into 12 and 3 and gives "%C3".
  for (const unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += "%20";
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void RateManager::Awake() {
  instance = ComponentRef<RateManager>(this);
  const std::string& language = engine().systemLanguage();
  if (language == "es") {
    if (title) title->SetText("Te Gusta Este Juego?");
    if (sentence) {
      sentence->SetText(
          "Parece que lo estas Disfrutando!\nTe Gustaria Calificae Este Juego? Muchas Gracias!");
    }
    // The order must match Option, because Select uses the option as the index. Languages not
    // handled here keep the texts already in msgs.
    msgs = {"Recordar Más Tarde", "Enviar Comentarios", "Calificar Ahora"};
  } else if (language == "fr") {
    if (title) title->SetText("Bon Jeu?");
    if (sentence) {
      sentence->SetText(
          "Il Semble Que Vous Appréciez Jouer, Souhaitez-vous Noter Cette Application? Merci "
          "Beaucoup!");
    }
    msgs = {"Plus Tard", "Envoyer Feedback", "Noter Maintenant"};
  }
  // Hidden until Show; instance is already set, so SetRate can still reach the panel.
  object().SetActive(false);
}

void RateManager::OnApplicationPause(bool paused) {
  if (!paused) ResetRateDialog();
}

void RateManager::SetRate() {
  RateManager* rate = instance.get();
  if (!rate) return;
  PrefsStore* prefs = rate->engine().prefs();
  // 9 launches leave remainder 4 and ask; a new profile with 0 launches does not.
  if (!prefs || ReadInt(*prefs, keys::kNRate) % kLaunchesPerPrompt != kPromptAtRemainder) return;
  rate->Show();
}

void RateManager::Show() {
  PrefsStore* prefs = engine().prefs();
  if (!prefs) return;
  const int rated = ReadInt(*prefs, keys::kRated);
  // Stored counts 0, 1 and 2 go on to a prompt; 3 stops here, and so does kRatedForGood. The
  // prompt is counted when shown, so one that gets no answer is used up too.
  if (rated > kMaxRatePrompts - 1) return;
  WriteInt(*prefs, keys::kRated, rated + 1);
  ResetRateDialog();
  SetRatePanel(true);
}

void RateManager::SetRatePanel(bool state, bool) {
  popupVisible = state;
  object().SetActive(state);
  SetShown(ratePanel, state);
  SetShown(canvas, !state);
  if (PrefsStore* prefs = engine().prefs()) prefs->Save();
}

// The option must be one of the Option values, since it indexes msgs directly.
void RateManager::Select(int option) {
  status = option;
  if (btnText) btnText->SetText(msgs[static_cast<std::size_t>(option)]);
}

void RateManager::ResetRateDialog() {
  Select(kLater);
  for (const ObjectRef& star : Stars) {
    if (auto* image = star ? star->GetComponent<UIImage>() : nullptr) image->sprite = starSp[0];
  }
}

void RateManager::OnClickRateStars(int st) {
  for (std::size_t i = 0; i < Stars.size(); ++i) {
    if (auto* image = Stars[i] ? Stars[i]->GetComponent<UIImage>() : nullptr)
      image->sprite = starSp[static_cast<int>(i) <= st ? 1 : 0];
  }
  // The star index starts at 0: clicking index 1 lights two stars and offers feedback, index 2
  // lights three and offers the rating.
  Select(st < 2 ? kFeedback : kRate);
}

void RateManager::SendFeedbackRate() {
  // Until a star is clicked the status is kLater, so the button then means remind later.
  if (status == kFeedback)
    OnClickFeedback();
  else if (status == kRate)
    OnClickRate();
  else
    OnClickLater();
}

void RateManager::OnClickRate() {
  // Recorded on the press itself, before the store page opens.
  if (PrefsStore* prefs = engine().prefs()) WriteInt(*prefs, keys::kRated, kRatedForGood);
  SetRatePanel(false);
  engine().OpenUrl("market://details?id=" + androidPackageName);
}

void RateManager::OnClickFeedback() {
  if (PrefsStore* prefs = engine().prefs()) WriteInt(*prefs, keys::kRated, kRatedForGood);
  SetRatePanel(false);
  // Subject and body are escaped so that a space or "&" in them cannot break up the link.
  engine().OpenUrl("mailto:" + email + "?subject=" + MyEscapeURL(subject) +
                   "&body=" + MyEscapeURL(body));
}

void RateManager::OnClickLater() {
  engine().log().Info("SetRatePanel(false)");
  SetRatePanel(false);
  // The date is written after SetRatePanel has saved, hence the second save. The rated count stays
  // as Show left it, so a later prompt remains possible.
  if (PrefsStore* prefs = engine().prefs()) {
    WriteString(*prefs, keys::kOldTime, LocalDateTime());
    prefs->Save();
  }
}

void RateManager::OnClickNever() {
  if (PrefsStore* prefs = engine().prefs()) WriteInt(*prefs, keys::kRated, kRatedForGood);
  SetRatePanel(false);
}

}  // namespace gridline
