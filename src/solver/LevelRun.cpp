#include "solver/LevelRun.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <unordered_set>

#include "game/ContentFingerprint.h"
#include "level/GameManager.h"
#include "objects/ButtonDoor.h"
#include "objects/ExplosionForce.h"
#include "objects/MovePlatform.h"
#include "platform/core/ContentError.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/MemoryStore.h"
#include "shooting/Fire.h"
#include "shooting/HeroTargetController.h"
#include "tutorial/tutorialmanager.h"

namespace qv::solver {

namespace fs = std::filesystem;

namespace {

constexpr float kStillSpeed = 0.05f;     // world units per second
constexpr float kStillTurn = 3.0f;       // degrees per second

bool shown(const ObjectRef& o) { return o && o->active_in_hierarchy(); }

std::string quarter(float v) {
  std::ostringstream s;
  s << std::lround(v * 4.0f);
  return s.str();
}

// The objects that go round a fixed loop for as long as the level lasts (lifts, carts, shutters):
// the platforms of the movers that run. A deck whose mover stands (speed 0, or one waypoint) is
// not one: where a button has sent it is part of the level's state.
std::unordered_set<const SceneObject*> carriers_of(const Runtime& rt) {
  std::unordered_set<const SceneObject*> out;
  rt.for_each_object([&](SceneObject& o) {
    if (!o.active_in_hierarchy()) return;
    for (const auto* mover : o.get_components<game::MovePlatform>())
      if (mover->enabled() && mover->moveSpeed > 0.0f && mover->points.size() > 1)
        if (const SceneObject* moved = mover->platform.get()) out.insert(moved);
  });
  return out;
}

// The carrier an object rides (its nearest ancestor that is one), or none.
const SceneObject* ridden(const SceneObject& o, const std::unordered_set<const SceneObject*>& carriers) {
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (carriers.count(p)) return p;
  return nullptr;
}

// A door still sliding toward its open marker.
bool door_moving(const game::ButtonDoor& b) {
  const SceneObject* door = b.door.get();
  const SceneObject* end = b.doorEndPosition.get();
  return b.doorOpen() && door && end && b.moveSpeed > 0.0f && !same_position(door->position(), end->position());
}

}  // namespace

const char* verdict_name(Verdict v) {
  switch (v) {
    case Verdict::win: return "win";
    case Verdict::loss: return "loss";
    case Verdict::none: break;
  }
  return "none";
}

LevelRun::LevelRun(const RunSetup& setup) : setup_(setup) {
  game::SessionOptions o;
  o.content_dir = setup.content_dir;
  o.fallback_dirs = setup.fallback_dirs;
  o.echo_log = false;
  o.screen = {static_cast<float>(setup.screen.width), static_cast<float>(setup.screen.height)};
  o.timeline = InputTimeline::parse(nlohmann::json{{"events", nlohmann::json::array()}}, "solver", {"ad"});
  session_ = std::make_unique<game::GameSession>(std::move(o));
  fill_store(session_->prefs(), setup.store);
  Runtime& rt = session_->runtime();
  if (setup.before_scene) setup.before_scene(rt);
  rt.load_scene_now(setup.scene);
  // A returning player has finished the level's tutorials: their stored keys say so before the
  // scene starts, so the tutorial steps never take the bow.
  rt.for_each_object([&](SceneObject& obj) {
    for (auto* t : obj.get_components<game::tutorialmanager>())
      if (!t->tutorial.empty()) session_->prefs().set_text(t->tutorialname(), game::tutorialmanager::kComplete);
  });

  fingerprint_ = game::content_fingerprint(session_->content());
}

LevelRun::~LevelRun() = default;

std::string LevelRun::content_fingerprint() const { return fingerprint_; }

LevelState LevelRun::state() const {
  LevelState s;
  const game::GameManager* gm = game::GameManager::m_instance.get();
  if (!gm) return s;
  s.has_level = true;
  s.arrows_left = gm->currentbullets;
  s.kills = gm->HitedEnemies;
  s.enemies = gm->MaxEnemy;
  if (shown(gm->WinWindow)) s.verdict = Verdict::win;
  else if (shown(gm->LoseWindow)) s.verdict = Verdict::loss;
  for (const ObjectRef& star : gm->starForRating)
    if (shown(star)) ++s.stars;
  s.may_shoot = !gm->GameEnd && s.verdict == Verdict::none;
  const auto* hero = game::HeroTargetController::m_instance.get();
  const auto* archer = game::Fire::m_instance.get();
  s.arrow_out = (hero && hero->FireInProgress) || !runtime().find_all_with_tag("ARROWS").empty();
  if (archer && !hero) s.arrow_out = s.arrow_out || (archer->FireInProgress && archer->bullet);
  return s;
}

bool LevelRun::at_rest() const {
  const Runtime& rt = runtime();
  const LevelState s = state();
  if (s.arrow_out) return false;
  if (const auto* gm = game::GameManager::m_instance.get())
    if (gm->task_running("waittoVarify")) return false;
  bool rest = true;
  rt.for_each_object([&](SceneObject& o) {
    if (!rest || !o.active_in_hierarchy()) return;
    for (const auto* button : o.get_components<game::ButtonDoor>())
      if (door_moving(*button)) rest = false;
    for (const auto* blast : o.get_components<game::ExplosionForce>())
      if (blast->task_running(game::ExplosionForce::kBlastTask) || blast->task_running(game::ExplosionForce::kDelayTask)) rest = false;
    const auto* body = o.get_component<PhysicsBody>();
    if (!body || body->kind() != BodyKind::dynamic || !body->simulated() || !body->awake()) return;
    if (body->velocity().length() > kStillSpeed || std::fabs(body->angular_velocity()) > kStillTurn) rest = false;
  });
  return rest;
}

std::string LevelRun::signature() const {
  std::string out;
  const Runtime& rt = runtime();
  const LevelState s = state();
  out += "k" + std::to_string(s.kills) + ";";
  const auto carriers = carriers_of(rt);
  rt.for_each_object([&](SceneObject& o) {
    if (o.tag() == "ARROWS" || carriers.count(&o)) return;
    const auto* body = o.get_component<PhysicsBody>();
    const bool tagged = o.tag() == "Alien" || o.tag() == "Explosive" || o.tag() == "box" || o.tag() == "button" || o.tag() == "portal";
    const bool loose = body && body->kind() != BodyKind::static_body;
    if (!tagged && !loose) return;
    out += o.path();
    out += o.active_in_hierarchy() ? "+" : "-";
    // What rides a carrier is placed on the carrier, wherever the carrier is in its cycle: the
    // same crate on the same lift is the same level, at the top or at the bottom.
    if (const SceneObject* carrier = ridden(o, carriers)) {
      const Vec2 on = o.position() - carrier->position();
      out += "@" + carrier->path() + ":" + quarter(on.x) + "," + quarter(on.y);
    } else {
      out += quarter(o.position().x) + "," + quarter(o.position().y);
    }
    out += ";";
  });
  return out;
}

void LevelRun::add_events(const nlohmann::json& events) {
  TimelineInput* input = session_->timeline();
  if (!input) return;
  input->append(InputTimeline::parse(nlohmann::json{{"events", events}}, "solver", {"ad"}));
}

bool LevelRun::run_until_playable(double limit) {
  const double end = time() + limit;
  while (time() < end) {
    if (state().may_shoot) return true;
    step();
  }
  return state().may_shoot;
}

}  // namespace qv::solver
