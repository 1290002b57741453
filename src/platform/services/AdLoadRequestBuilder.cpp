/*
 * Collects ad targeting into one request through setters that return the builder, so calls chain
 * and build() hands out a copy of what has gathered so far. Test devices and keywords append and
 * keep duplicates, while gender, birthday and the child flag keep the last value given.
 */
#include "platform/services/AdLoadRequestBuilder.h"

#include <algorithm>

namespace qv {

AdLoadRequestBuilder& AdLoadRequestBuilder::test_device(std::string device_id) {
  request_.test_devices.push_back(std::move(device_id));
  return *this;
}

AdLoadRequestBuilder& AdLoadRequestBuilder::keyword(std::string word) {
  request_.keywords.push_back(std::move(word));
  return *this;
}

AdLoadRequestBuilder& AdLoadRequestBuilder::gender(AdGender g) {
  request_.gender = g;
  return *this;
}

AdLoadRequestBuilder& AdLoadRequestBuilder::birthday(std::chrono::year_month_day day) {
  request_.birthday = day;
  return *this;
}

AdLoadRequestBuilder& AdLoadRequestBuilder::child_directed(bool directed_at_children) {
  request_.child_directed = directed_at_children;
  return *this;
}

AdLoadRequestBuilder& AdLoadRequestBuilder::extra(std::string key, std::string value) {
  auto& ex = request_.extras;
  // Worked through: a=1, b=2, then a=3 leaves a=3, b=2.
  auto it = std::find_if(ex.begin(), ex.end(), [&](const auto& kv) { return kv.first == key; });
  if (it != ex.end()) it->second = std::move(value);
  else ex.emplace_back(std::move(key), std::move(value));
  return *this;
}

}  // namespace qv
