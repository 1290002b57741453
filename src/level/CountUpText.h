#pragma once
// A label that counts up to a number instead of jumping to it: the win window's laddoos. After
// `delay` seconds of unscaled game time (an interstitial over the window holds the game's time
// scale, and the count must be done when it closes) it runs from the number it shows to the new one over `duration`
// seconds, easing out, and then shows exactly prefix + number. With reduced motion it shows the
// end at once. A second count_to (the doubled reward) starts from what is shown.
//
// Hooks: on_frame only writes the label's text. count_to may be called from any hook.

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/TextLabel.h"

namespace qv::game {

class CountUpText : public Component {
 public:
  float delay = 0.5f;
  float duration = 1.0f;

  static void describe(TypeBuilder<CountUpText>& t) { t.field("delay", &CountUpText::delay).field("duration", &CountUpText::duration); }

  // Starts counting to `target`; the label reads prefix + the number shown.
  void count_to(const std::string& prefix, int32_t target);
  int32_t shown() const { return shown_; }
  bool counting() const { return counting_; }

  void on_frame() override;

 private:
  void show(int32_t value);
  std::string prefix_;
  int32_t from_ = 0;
  int32_t target_ = 0;
  int32_t shown_ = 0;
  double elapsed_ = 0.0;
  bool counting_ = false;
};

}  // namespace qv::game
