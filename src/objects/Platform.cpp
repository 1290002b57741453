#include "objects/Platform.h"

#include "platform/core/TypeRegistry.h"

namespace qv::game {

void Platform::describe(TypeBuilder<Platform>& t) { t.field("MapParent", &Platform::MapParent); }

void Platform::on_contact_begin(const Contact& contact) {
  SceneObject* other = contact.other;
  // An ancestor of the platform cannot become its child (it would close a loop): it stays put.
  if (contact.point_count < 1 || !other || object().is_descendant_of(*other)) return;
  other->set_parent(&object());
}

void Platform::on_contact_end(const Contact& contact) {
  SceneObject* other = contact.other;
  if (!other) return;
  SceneObject* back = MapParent.get();
  if (back && (back == other || back->is_descendant_of(*other))) back = nullptr;
  other->set_parent(back);
}

}  // namespace qv::game
