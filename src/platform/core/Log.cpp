/*
 * Builds each line with its time stamp and masked text, then prints, forwards and stores that same
 * line, so no output sees the unmasked text. Both public writers go through add.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace qv {

void DebugLog::add_secret(std::string value) {
  if (value.empty()) return;
  if (std::find(secrets_.begin(), secrets_.end(), value) == secrets_.end()) secrets_.push_back(std::move(value));
  // Longer secrets first, so a secret containing another is masked whole.
  std::sort(secrets_.begin(), secrets_.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
}

std::string DebugLog::redact(std::string_view text) const {
  std::string out(text);
  for (const auto& s : secrets_) {
    // The search resumes after the three asterisks just written; otherwise a secret made of
    // asterisks would match its own mask forever.
    for (size_t pos = out.find(s); pos != std::string::npos; pos = out.find(s, pos + 3)) out.replace(pos, s.size(), "***");
  }
  return out;
}

void DebugLog::add(std::string_view text, bool is_error) {
  LogLine line{time_ ? *time_ : 0.0, redact(text)};
  if (echo_ || (is_error && echo_errors_)) std::fprintf(stderr, "%s\n", line.text.c_str());
  if (sink_) sink_(line);
  lines_.push_back(std::move(line));
}

void DebugLog::write(std::string_view text) { add(text, false); }

void DebugLog::error(std::string_view text) { add(text, true); }

}  // namespace qv
