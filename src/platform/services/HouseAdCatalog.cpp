/*
 * Reads the house ad list from JSON and picks the ads that fit a format. load() fetches the text
 * and hands it to parse(), which checks the entries one by one in file order and keeps the good
 * ones. Problems with the file or the list as a whole give an empty catalogue, while a bad field
 * costs only its own entry. Both kinds are logged and neither is thrown to the caller.
 */
#include "platform/services/HouseAdCatalog.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/ContentError.h"
#include "platform/core/JsonFile.h"

namespace qv {

namespace {

constexpr double max_duration = 120.0;
constexpr double default_skip_after = 5.0;

// A relative path that stays inside the content folder.
bool safe_relative(const std::string& p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos)
    return false;
  // Compares whole path parts, so "ads/../x.svg" is refused but "ads/a..b.svg" passes.
  for (const auto& part : std::filesystem::path(p))
    if (part == "..") return false;
  return true;
}

}  // namespace

HouseAdCatalog HouseAdCatalog::load(const std::filesystem::path& file, const std::filesystem::path& content_dir,
                                    DebugLog& log) {
  std::string text;
  try {
    text = read_text_file(file, file.string(), json_limits::content);
  } catch (const ContentError& e) {
    log.write("House ads: " + e.in_words() + "; no house ads will be served");
    return {};
  }
  return parse(text, file.string(), content_dir, log);
}

HouseAdCatalog HouseAdCatalog::parse(std::string_view json_text, std::string_view file_label,
                                     const std::filesystem::path& content_dir, DebugLog& log) {
  const std::string label(file_label);
  nlohmann::json doc;
  try {
    doc = parse_json_text(json_text, label, json_limits::content);
  } catch (const ContentError& e) {
    log.write("House ads: " + e.in_words() + "; no house ads will be served");
    return {};
  }
  if (!doc.is_array()) {
    log.write("House ads: " + label + ": the top level must be a list of ads, found " + doc.type_name() +
              "; no house ads will be served");
    return {};
  }
  std::vector<HouseAd> ads;
  std::set<std::string> ids;
  for (size_t i = 0; i < doc.size(); ++i) {
    const auto& e = doc[i];
    const std::string at = label + " at /" + std::to_string(i);
    // Only logs, so each use is followed by continue. With an empty field the message names the
    // entry alone, as in "/2", otherwise the field too, as in "/2/duration".
    auto reject = [&](const std::string& field, const std::string& what) {
      log.write("House ads: " + at + (field.empty() ? "" : "/" + field) + ": " + what + "; this ad is left out");
    };
    if (!e.is_object()) {
      reject("", std::string("expected an object, found ") + e.type_name());
      continue;
    }
    HouseAd ad;
    if (e.contains("id")) {
      // The type is tested before the value is read, because get() throws on a mismatched type.
      // The checks below keep the same order.
      if (!e["id"].is_string() || e["id"].get<std::string>().empty()) {
        reject("id", "must be non-empty text");
        continue;
      }
      ad.id = e["id"].get<std::string>();
    } else {
      // The number is the entry's position in the file, counting rejected entries, so leaving out
      // a bad ad doesn't rename the ones after it.
      ad.id = "house_ad_" + std::to_string(i);
    }
    if (ids.count(ad.id)) {
      reject("id", "\"" + ad.id + "\" is already used by an earlier ad");
      continue;
    }
    if (!e.contains("title") || !e["title"].is_string() || e["title"].get<std::string>().empty()) {
      reject("title", "required, non-empty text");
      continue;
    }
    ad.title = e["title"].get<std::string>();
    if (!e.contains("art") || !e["art"].is_string()) {
      reject("art", "required, the path of a picture inside the content folder");
      continue;
    }
    ad.art = e["art"].get<std::string>();
    if (!safe_relative(ad.art)) {
      reject("art", "\"" + ad.art + "\" must be a relative path inside the content folder");
      continue;
    }
    if (!e.contains("duration") || !e["duration"].is_number()) {
      reject("duration", "required, a number of seconds");
      continue;
    }
    ad.duration = e["duration"].get<double>();
    // Written as a negated range, so a value that compares false with everything, such as NaN,
    // would be rejected too.
    if (!(ad.duration > 0.0 && ad.duration <= max_duration)) {
      reject("duration", "must be more than 0 and at most 120 seconds, found " + e["duration"].dump());
      continue;
    }
    // A 15 second ad may be skipped after 5 seconds, a 3 second ad after 3. The default therefore
    // never exceeds the duration, the same limit an explicit value has to meet.
    ad.skip_after = std::min(default_skip_after, ad.duration);
    if (e.contains("skip_after")) {
      const auto& s = e["skip_after"];
      if (!s.is_number() || s.get<double>() < 0.0 || s.get<double>() > ad.duration) {
        reject("skip_after", "must be a number of seconds from 0 to the duration, found " + s.dump());
        continue;
      }
      ad.skip_after = s.get<double>();
    }
    if (e.contains("formats")) {
      const auto& f = e["formats"];
      bool ok = f.is_array() && !f.empty();
      // Both flags default to true, so they are cleared before the list turns on what it names:
      // ["rewarded"] leaves interstitial off. One unknown name rejects the whole ad.
      ad.interstitial = ad.rewarded = false;
      // When the value isn't a list or is empty, the loop runs over an empty array and the check
      // below rejects the ad.
      for (const auto& one : ok ? f : nlohmann::json::array()) {
        if (one == "interstitial") ad.interstitial = true;
        else if (one == "rewarded") ad.rewarded = true;
        else ok = false;
      }
      if (!ok) {
        reject("formats", "must be a non-empty list of \"interstitial\" and \"rewarded\", found " + f.dump());
        continue;
      }
    }
    if (!content_dir.empty()) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(content_dir / ad.art, ec))
        log.write("House ads: " + at + "/art: picture \"" + ad.art + "\" is missing from " + content_dir.string() +
                  "; the ad shows its title only");
    }
    // An id is taken only once its ad is accepted, so a rejected entry doesn't block a later one
    // with the same id.
    ids.insert(ad.id);
    ads.push_back(std::move(ad));
  }
  return HouseAdCatalog(std::move(ads));
}

std::vector<size_t> HouseAdCatalog::serving(AdFormat format) const {
  std::vector<size_t> out;
  for (size_t i = 0; i < ads_.size(); ++i)
    if (format == AdFormat::rewarded ? ads_[i].rewarded : ads_[i].interstitial) out.push_back(i);
  return out;
}

}  // namespace qv
