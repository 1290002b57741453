#pragma once
// Shows notifications through the desktop's notification service when one answers: runs
// `notify-send` (only if it is on PATH) directly with an argument list, never through a shell,
// and waits at most a few seconds for it. When there is no such program, it fails or it hangs,
// the notification is written as one line to the fallback stream (stderr in the game).

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/services/NotificationPresenter.h"

namespace qv {

class DesktopNotifier final : public NotificationPresenter {
 public:
  // path_list is a PATH-style list of folders to look for notify-send in; icon_dir holds the
  // icon resources as <name>.png or <name>.svg (empty: no icons).
  DesktopNotifier(std::ostream& fallback, std::string path_list, std::filesystem::path icon_dir = {});

  void present(const NotificationRecord& notification, const NotificationChannel& channel) override;

  // The program that would be run, or empty when there is none.
  const std::filesystem::path& program() const { return program_; }

 private:
  bool run_program(const NotificationRecord& n, const NotificationChannel& channel);
  std::string icon_path(const std::string& name) const;

  std::ostream& fallback_;
  std::filesystem::path program_;
  std::filesystem::path icon_dir_;
};

}  // namespace qv
