#pragma once
// The one error a content file can cause: it names the file, the JSON path inside it, and what
// is wrong. Loading either succeeds whole or throws this and builds nothing.

#include <stdexcept>
#include <string>

namespace qv {

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string json_path, std::string what)
      : std::runtime_error(file + ": " + (json_path.empty() ? std::string("/") : json_path) + ": " + what),
        file_(std::move(file)), json_path_(std::move(json_path)), what_(std::move(what)) {}
  const std::string& file() const { return file_; }
  const std::string& json_path() const { return json_path_; }
  const std::string& problem() const { return what_; }
  // "settings.json at /ads/fill: not valid JSON ...", for log lines that carry on without the file.
  std::string in_words() const { return file_ + (json_path_.empty() ? "" : " at " + json_path_) + ": " + what_; }

 private:
  std::string file_, json_path_, what_;
};

}  // namespace qv
