#pragma once
// The level label: "Level " and the level's number, read from the scene's name when created.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/TextLabel.h"

namespace qv::game {

class levelno : public Component {
 public:
  Ref<TextLabel> levelname;

  static void describe(TypeBuilder<levelno>& t);

  // When the scene builds: sets the label once. A scene not named "Level" and a number keeps
  // its own name on the label, and the log says why.
  void on_create() override;
};

}  // namespace qv::game
