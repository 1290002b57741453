/*
 * Starts analytics from the first scene that holds this component and gives level code one static
 * call for raising a level event. Both paths find the service through AnalyticsFrontSystem and do
 * without it when the runtime has none.
 */
#include "services/AnalyticsIntegration.h"

#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "services/AnalyticsFrontSystem.h"

namespace qv::game {

void AnalyticsIntegration::describe(TypeBuilder<AnalyticsIntegration>&) {}

void AnalyticsIntegration::on_scene_start() {
  auto* front = runtime().system<AnalyticsFrontSystem>();
  if (!front) {
    log("AnalyticsIntegration: this runtime has no analytics service; no event is recorded");
    return;
  }
  // Leaves before the user's age, gender and location setting too, so those are sent once per run,
  // right after the start.
  if (front->started()) return;
  AnalyticsOptions options;
  options.crash_reporting = true;
  options.logging = true;
  options.log_level = 2;
  front->start_once(options);
  AnalyticsService& service = front->service();
  service.set_user_age(36);
  service.set_user_gender(AnalyticsGender::female);
  service.set_location_reporting(true);
}

void AnalyticsIntegration::raise_level_event(Runtime& rt, std::string_view plain, std::string_view timed,
                                             const AnalyticsParams& params, std::string_view status_line) {
  auto* front = rt.system<AnalyticsFrontSystem>();
  AnalyticsStatus status = AnalyticsStatus::not_started;
  if (front) {
    AnalyticsService& service = front->service();
    service.record_event(plain);
    status = service.record_event(timed, params, true);
  }
  // The status is that of the timed event; the plain event's result is dropped. The timed event is
  // ended only after this line is written.
  if (!status_line.empty()) rt.log().write(std::string(status_line) + std::string(to_string(status)));
  if (front) front->service().end_timed_event(timed);
}

}  // namespace qv::game
