#pragma once
// Builds an AdLoadRequest step by step, in the order the game states its targeting. Adding an
// extra whose key is already present replaces its value and keeps its first position.

#include <chrono>
#include <string>

#include "platform/services/AdLoadRequest.h"

namespace qv {

class AdLoadRequestBuilder {
 public:
  AdLoadRequestBuilder& test_device(std::string device_id);
  AdLoadRequestBuilder& keyword(std::string word);
  AdLoadRequestBuilder& gender(AdGender g);
  AdLoadRequestBuilder& birthday(std::chrono::year_month_day day);
  AdLoadRequestBuilder& child_directed(bool directed_at_children);
  AdLoadRequestBuilder& extra(std::string key, std::string value);
  AdLoadRequest build() const { return request_; }

 private:
  AdLoadRequest request_;
};

}  // namespace qv
