#pragma once
// The one error a skeleton file can cause. It names the file, the JSON path inside it (as a JSON
// pointer, "/bones/3/parent") and what is wrong. Loading either succeeds whole or throws this.

#include <stdexcept>
#include <string>

namespace qv {

class SkeletonError : public std::runtime_error {
 public:
  SkeletonError(std::string file, std::string json_path, std::string problem)
      : std::runtime_error(file + ": " + (json_path.empty() ? std::string("/") : json_path) + ": " +
                           problem),
        file_(std::move(file)), json_path_(std::move(json_path)), problem_(std::move(problem)) {}

  const std::string& file() const { return file_; }
  const std::string& json_path() const { return json_path_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_, json_path_, problem_;
};

}  // namespace qv
