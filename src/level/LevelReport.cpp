#include "level/LevelReport.h"

#include "level/GameManager.h"
#include "shooting/HeroTargetController.h"

namespace qv::game {

namespace {

nlohmann::json shown(const ObjectRef& o) {
  const SceneObject* obj = o.get();
  return obj ? nlohmann::json(obj->active_in_hierarchy()) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json level_report(const Runtime&) {
  const GameManager* gm = GameManager::m_instance.get();
  if (!gm) return nullptr;
  nlohmann::json j;
  j["level"] = gm->level;
  j["currentbullets"] = gm->currentbullets;
  j["Maxbullets"] = gm->Maxbullets;
  j["HitedEnemies"] = gm->HitedEnemies;
  j["MaxEnemy"] = gm->MaxEnemy;
  j["GameEnd"] = gm->GameEnd;
  j["bulletname"] = gm->BulletName();
  j["RewardType"] = gm->RewardType;
  j["_no_losstime"] = GameManager::_no_losstime;
  j["_Levelname"] = GameManager::_Levelname;
  j["WinWindow"] = shown(gm->WinWindow);
  j["LoseWindow"] = shown(gm->LoseWindow);
  j["SkipButton"] = shown(gm->SkipButton);
  j["loading"] = shown(gm->loading);
  int stars = 0;
  for (const ObjectRef& s : gm->starForRating)
    if (s && s->active_in_hierarchy()) ++stars;
  j["stars_shown"] = stars;
  const SceneObject* window = gm->WinWindow.get();
  const SceneObject* slot = window ? window->child_at(8) : nullptr;
  const TextLabel* label = slot ? slot->get_component<TextLabel>() : nullptr;
  j["laddoo_label"] = label ? nlohmann::json(label->text) : nlohmann::json(nullptr);
  const HeroTargetController* hero = HeroTargetController::m_instance.get();
  j["FireInProgress"] = hero ? nlohmann::json(hero->FireInProgress) : nlohmann::json(nullptr);
  return j;
}

}  // namespace qv::game
