/*
 * Turns this box's physics contacts into sounds, kills, button presses and riding. Riding rests on
 * collidedObjects_: a begun touch with a carrier adds an entry, an ended one takes an entry out,
 * and a box with an empty list counts as not carried. That count decides which of two touching
 * boxes becomes the parent.
 */
#include "objects/Box.h"

#include <algorithm>

#include "level/GameManager.h"
#include "objects/Alien.h"
#include "platform/core/MethodCall.h"
#include "platform/core/TypeRegistry.h"
#include "shooting/HeroTargetController.h"
#include "sound/AudioManger.h"

namespace qv::game {

namespace {
bool is_carrier(const SceneObject& o) { return o.compare_tag("Lift") || o.compare_tag("MovingPlat"); }
}  // namespace

void Box::describe(TypeBuilder<Box>& t) { t.field("FirstCollison", &Box::FirstCollison); }

void Box::on_trigger_begin(SceneObject& other) {
  if (other.compare_tag("Alien")) {
    if (Alien* alien = other.get_component<Alien>()) alien->boxhit = true;
    else log("Box: \"" + other.path() + "\" is tagged \"Alien\" but has no Alien component, so the box kills nothing");
  }
  if (other.compare_tag("ARROWS"))
    if (HeroTargetController* hero = HeroTargetController::m_instance.get()) hero->FireInProgress = false;
}

void Box::on_contact_begin(const Contact& contact) {
  if (!contact.other) return;
  SceneObject& other = *contact.other;
  // Tested before the arrow check below, so the arrow that first sets FirstCollison makes no sound
  // itself; the next touch by something other than a box does.
  if (!other.compare_tag("box") && FirstCollison && contact.id != olderCollison_) {
    if (AudioManger* player = AudioManger::Instance(runtime())) player->PlaySoundFourth();
    olderCollison_ = contact.id;
  }
  if (!FirstCollison && other.compare_tag("ARROWS")) FirstCollison = true;
  if (other.compare_tag("button")) {
    log("Triggered");
    // The button is reached by text, so the compiler will not notice a rename; "ClickButton" is
    // the name ButtonDoor::describe registers.
    if (!call_method(other, "ButtonDoor", "ClickButton"))
      log("Box: \"" + other.path() + "\" is tagged \"button\" but has no ButtonDoor, so no door opens");
    if (GameManager* gm = GameManager::m_instance.get()) gm->verify();
  }
  if (is_carrier(other)) {
    collidedObjects_.push_back(ObjectRef(contact.other_collider ? contact.other_collider : contact.other));
    setGparent(contact);
  }
  if (other.compare_tag("box")) setboxasparent(contact);
}

void Box::on_contact_persist(const Contact& contact) {
  if (contact.other && is_carrier(*contact.other)) setGparent(contact);
}

void Box::on_contact_end(const Contact& contact) {
  if (!contact.other) return;
  SceneObject& other = *contact.other;
  if (is_carrier(other)) {
    // Has to pick collider or object just as on_contact_begin did, or the entry would not be found
    // and the box would count as carried for good.
    const ObjectRef gone(contact.other_collider ? contact.other_collider : contact.other);
    auto it = std::find(collidedObjects_.begin(), collidedObjects_.end(), gone);
    // Takes out one entry only: two touches begun on the same collider leave one after the first
    // ends.
    if (it != collidedObjects_.end()) collidedObjects_.erase(it);
    object().set_parent(nullptr);
  } else if (other.compare_tag("box")) {
    // This also lifts the box off a carrier when a neighbouring box merely moves away;
    // on_contact_persist puts it back while the carrier still touches it.
    object().set_parent(nullptr);
  }
}

void Box::setGparent(const Contact& contact) {
  SceneObject* carrier = contact.other;
  // Never under one of its own children: a carrier riding this box would close a loop.
  if (!carrier || carrier == &object() || carrier->is_descendant_of(object())) return;
  // on_contact_persist comes here again and again, so an unchanged parent is left alone.
  if (object().parent() != carrier) object().set_parent(carrier);
}

int Box::GetNoColObj_P(const Contact& contact) const {
  const Box* other = contact.other ? contact.other->get_component<Box>() : nullptr;
  return other ? static_cast<int>(other->collidedObjects_.size()) : 0;
}

// Adopts the other box only if this one touches a carrier and the other touches none. With one
// entry here and none there, the other becomes the child; seen from the other box, the count is 1
// and nothing happens. Two boxes that both touch carriers stay independent.
void Box::setboxasparent(const Contact& contact) {
  SceneObject* other = contact.other;
  if (!other || !other->get_component<Box>()) {
    if (other) log("Box: \"" + other->path() + "\" is tagged \"box\" but has no Box component, so it does not ride along");
    return;
  }
  if (GetNoColObj_P(contact) != 0) return;
  if (collidedObjects_.empty()) return;
  // Adopting a box that already stands above this one in the tree would close a loop.
  if (object().is_descendant_of(*other)) return;
  if (other->parent() != &object()) other->set_parent(&object());
}

}  // namespace qv::game
