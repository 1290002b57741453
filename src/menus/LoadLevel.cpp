/*
 * Turns stored star counts into the look and clickability of the level buttons. on_scene_start
 * walks the buttons in level order and hands them to a dress function; CurrentLevelBtn carries the
 * choice of a playable button from one turn of the loop to the next. The dress functions share
 * parts_of for the button's elements and background for its picture, and both cope with a missing
 * component.
 */
#include "menus/LoadLevel.h"

#include <string>

#include "level/LevelName.h"
#include "menus/OnClickLevel.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiPicture.h"
#include "platform/store/PreferenceStore.h"
#include "sound/MusicRule.h"

namespace qv::game {

void LoadLevel::describe(TypeBuilder<LoadLevel>& t) {
  t.field("LevelBtn", &LoadLevel::LevelBtn)
      .field("imgIsEnabledOrNo", &LoadLevel::imgIsEnabledOrNo)
      .field("Rating", &LoadLevel::Rating);
}

OnClickLevel* LoadLevel::parts_of(PushButton& b, int number) {
  auto* parts = b.get_component<OnClickLevel>();
  if (!parts) log("LoadLevel: the button of level " + std::to_string(number) + " (\"" + b.object().path() + "\") has no OnClickLevel");
  return parts;
}

void LoadLevel::background(PushButton& b, int which, bool full_alpha) {
  auto* picture = b.get_component<UiPicture>();
  if (!picture) return;
  // A short sprite list leaves the designed picture in place instead of reading past the end.
  if (static_cast<size_t>(which) < imgIsEnabledOrNo.size()) picture->sprite = imgIsEnabledOrNo[static_cast<size_t>(which)];
  if (full_alpha) picture->color.a = 1.0f;
}

void LoadLevel::dress_completed(PushButton& b, int number, int stars) {
  OnClickLevel* parts = parts_of(b, number);
  // A stored count above 3 leaves the rating picture untouched, while the button still becomes
  // playable.
  if (parts && stars <= 3) {
    if (UiPicture* r = parts->rating.get()) {
      r->set_enabled(true);
      // Stars count from 1 and sprites from 0, so 2 stars take Rating[1]. The caller passes at
      // least 1, which keeps the index from going below zero.
      if (static_cast<size_t>(stars) <= Rating.size()) r->sprite = Rating[static_cast<size_t>(stars - 1)];
    }
  }
  b.set_interactable(true);
  background(b, 1, false);
  if (!parts) return;
  if (TextLabel* text = parts->textLevel.get()) {
    text->set_enabled(true);
    text->text = std::to_string(number);
  }
  if (UiPicture* lock = parts->imgLock.get()) lock->set_enabled(false);
}

void LoadLevel::dress_next(PushButton& b, int number) {
  b.set_interactable(true);
  b.focus_priority = 1;  // keys and pads start on the level to play next
  background(b, 1, true);
  OnClickLevel* parts = parts_of(b, number);
  if (!parts) return;
  if (UiPicture* r = parts->rating.get()) r->set_enabled(true);
  if (TextLabel* text = parts->textLevel.get()) {
    text->set_enabled(true);
    text->text = std::to_string(number);
  }
  if (UiPicture* lock = parts->imgLock.get()) lock->set_enabled(false);
}

void LoadLevel::dress_locked(PushButton& b, int number) {
  b.set_interactable(false);
  background(b, 0, true);
  OnClickLevel* parts = parts_of(b, number);
  if (!parts) return;
  if (TextLabel* text = parts->textLevel.get()) {
    text->set_enabled(false);
    text->text = "";
  }
  if (UiPicture* lock = parts->imgLock.get()) lock->set_enabled(true);
  if (UiPicture* r = parts->rating.get()) r->set_enabled(false);
}

void LoadLevel::on_scene_start() {
  apply_music_rule(runtime());
  if (imgIsEnabledOrNo.size() != 2)
    log("LoadLevel on \"" + object().path() + "\": imgIsEnabledOrNo holds " + std::to_string(imgIsEnabledOrNo.size()) +
        " sprites instead of 2 (locked, playable); missing backgrounds are left as designed");
  if (Rating.size() != 3)
    log("LoadLevel on \"" + object().path() + "\": Rating holds " + std::to_string(Rating.size()) +
        " sprites instead of 3; missing star pictures are left as designed");

  const int count = static_cast<int>(LevelBtn.size());
  // One entry per button, including the unset ones, so Levelstring[n - 1] matches level n.
  Levelstring.assign(LevelBtn.size(), 0);
  CurrentLevelBtn = Ref<PushButton>();
  int completed = 0;
  for (int n = 1; n <= count; ++n) {
    PushButton* b = LevelBtn[static_cast<size_t>(n - 1)].get();
    const int stars = runtime().has_prefs() ? runtime().prefs().get_int(level_scene_name(n)) : 0;
    Levelstring[static_cast<size_t>(n - 1)] = stars;
    if (!b) {
      log("LoadLevel on \"" + object().path() + "\": LevelBtn " + std::to_string(n - 1) + " is not set");
      continue;
    }
    // With three buttons and stars 2, 0, 0, level 1 is dressed as completed and level 2 as next.
    // Level 2 then matches CurrentLevelBtn and is left alone, and level 3 is locked.
    if (stars >= 1) {
      dress_completed(*b, n, stars);
      if (n < count) {
        if (PushButton* next = LevelBtn[static_cast<size_t>(n)].get()) {
          CurrentLevelBtn = Ref<PushButton>(next);
          // Dressed ahead of its own turn; if that level has stars too, its turn dresses it again
          // as completed.
          dress_next(*next, n + 1);
        }
      }
      ++completed;
    } else if (CurrentLevelBtn.get() != b) {
      dress_locked(*b, n);
    }
  }
  // The loop has locked level 1 by now when no level has stars, so this has to come after it to
  // open the first button.
  if (completed == 0 && count > 0)
    if (PushButton* first = LevelBtn[0].get()) dress_next(*first, 1);
}

}  // namespace qv::game
