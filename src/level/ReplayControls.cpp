#include "level/ReplayControls.h"

#include <algorithm>
#include <system_error>

#include "game/LevelRecorder.h"
#include "level/GameManager.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiFrame.h"

namespace qv::game {

namespace {

void ask(Component& c, ReplayAsk::What what) {
  Runtime& rt = c.runtime();
  if (auto* recorder = rt.system<LevelRecorder>()) {
    recorder->ask({what, rt.active_scene_name()});
  } else {
    c.log("Replay: recordings play in the game's window; nothing to show here");
  }
}

}  // namespace

void ReplayButton::describe(TypeBuilder<ReplayButton>& t) {
  t.method("LastAttempt", &ReplayButton::LastAttempt).method("Solution", &ReplayButton::Solution);
}

void ReplayButton::LastAttempt() { ask(*this, ReplayAsk::What::last_attempt); }
void ReplayButton::Solution() { ask(*this, ReplayAsk::What::solution); }

void SolutionOffer::describe(TypeBuilder<SolutionOffer>& t) {
  t.field("button", &SolutionOffer::button).field("losses", &SolutionOffer::losses).field("grow", &SolutionOffer::grow);
}

void SolutionOffer::on_enable() {
  SceneObject* target = button.get();
  if (!target) return;
  const Runtime& rt = runtime();
  const std::string& scene = rt.active_scene_name();
  std::error_code ec;
  const bool solved = std::filesystem::is_regular_file(rt.content().root() / "solutions" / (scene + ".json"), ec);
  const bool stuck = GameManager::_no_losstime >= losses && GameManager::_Levelname == scene;
  const bool offered = solved && stuck;
  target->set_active(offered);
  if (auto* frame = object().get_component<UiFrame>()) {
    if (authored_height_ < 0.0f) authored_height_ = frame->size.y;
    const float height = authored_height_ + (offered ? std::max(grow, 0.0f) : 0.0f);
    if (frame->size.y != height) {
      frame->size.y = height;
      runtime().structure_changed();
    }
  }
}

void ReplayControls::describe(TypeBuilder<ReplayControls>& t) { t.method("Skip", &ReplayControls::Skip).method("Stop", &ReplayControls::Stop); }

void ReplayNotice::describe(TypeBuilder<ReplayNotice>& t) { t.field("seconds", &ReplayNotice::seconds); }

void ReplayNotice::on_scene_start() { start_task("go", go()); }

Task ReplayNotice::go() {
  co_await wait_realtime_seconds(seconds);
  runtime().remove(object());
}

void show_replay_notice(Runtime& rt, const std::string& text) {
  rt.log().write("Replay: " + text);
  SceneObject* notice = rt.instantiate(TemplateRef{"Replay Notice"});
  if (!notice) return;
  if (SceneObject* line = notice->find_descendant("Box/Text"))
    if (auto* label = line->get_component<TextLabel>()) label->text = text;
}

}  // namespace qv::game
