#pragma once

namespace qv {
class TypeRegistry;
}  // namespace qv

namespace qv::game {

// The tutorial's component types: tutorialmanager, Tutorialtargetposition, TutorialPanelHandover.
void register_tutorial_types(TypeRegistry& registry);

}  // namespace qv::game
