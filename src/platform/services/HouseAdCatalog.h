#pragma once
// The house ads the local network may serve, read from a content file holding a JSON list:
//
//   [ { "id": "spring_sale", "title": "...", "art": "ads/spring_sale.svg", "duration": 15,
//       "skip_after": 5, "formats": ["interstitial", "rewarded"] }, ... ]
//
// "title", "art" and "duration" are required; "id", "skip_after" (default: 5 s or the duration
// when shorter) and "formats" (default: both) are optional. An entry with a bad field is left
// out and named in the debug log (file, JSON path, what is wrong); a file that cannot be read
// gives an empty catalogue, against which every load fails with a message.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/AdEvent.h"
#include "platform/services/HouseAd.h"

namespace qv {

class HouseAdCatalog {
 public:
  HouseAdCatalog() = default;
  explicit HouseAdCatalog(std::vector<HouseAd> ads) : ads_(std::move(ads)) {}

  // content_dir is where art paths are resolved; a missing picture is reported but keeps the ad
  // (the overlay then shows its title alone). An empty content_dir skips that check.
  static HouseAdCatalog load(const std::filesystem::path& file, const std::filesystem::path& content_dir, DebugLog& log);
  // file_label names the source in messages.
  static HouseAdCatalog parse(std::string_view json_text, std::string_view file_label,
                              const std::filesystem::path& content_dir, DebugLog& log);

  const std::vector<HouseAd>& ads() const { return ads_; }
  // Indexes into ads() of the entries that may be served in the given format, in file order.
  std::vector<size_t> serving(AdFormat format) const;

 private:
  std::vector<HouseAd> ads_;
};

}  // namespace qv
