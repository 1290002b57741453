#pragma once
// Starts the analytics service when its scene starts, and raises the game's level events.
// The API key is a setting of the build (AnalyticsFrontSystem holds it); it is never content,
// never logged and never reported.

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/services/AnalyticsEvent.h"

namespace qv::game {

class AnalyticsIntegration : public Component {
 public:
  static void describe(TypeBuilder<AnalyticsIntegration>& t);

  // Starts the service (once per run: later scenes find it started), then sets the user's age,
  // gender and location reporting.
  void on_scene_start() override;

  // One level event: the plain event, the timed event with `params` in their order, the
  // status line followed by the status's name (none when `status_line` is empty), and the end
  // of the timed event. Without an analytics service nothing is recorded; the status line then
  // says "NotStarted".
  static void raise_level_event(Runtime& rt, std::string_view plain, std::string_view timed, const AnalyticsParams& params,
                                std::string_view status_line);
};

}  // namespace qv::game
