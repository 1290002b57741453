#include "level/TimeStart.h"

#include <cmath>
#include <string>

#include "level/GameManager.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

void TimeStart::describe(TypeBuilder<TimeStart>& t) {
  t.field("textTime", &TimeStart::textTime).field("temps", &TimeStart::temps).field("TimeInprogress", &TimeStart::TimeInprogress);
}

void TimeStart::on_frame() {
  if (!TimeInprogress) return;
  temps -= static_cast<float>(runtime().delta_time());
  if (TextLabel* label = textTime.get()) {
    // Halves round away from zero; the frame steps practically never land on one.
    label->text = temps > 1.5f ? std::to_string(std::lround(temps - 1.0f)) : std::string("GO!");
  }
  if (temps <= 1.0f) {
    TimeInprogress = false;
    start_task("EndTime", EndTime());
  }
}

Task TimeStart::EndTime() {
  co_await wait_seconds(0.5);
  object().set_active(false);
  if (GameManager* gm = GameManager::m_instance.get()) gm->GameEnd = false;
  stop_task("EndTime");
}

}  // namespace qv::game
