/*
 * Turns the JSON of one tint into a setter that carries the finished SlotTint. Keys are handled in
 * whatever order they come, and the checks for required parts wait until the loop has seen them
 * all.
 */
#include "platform/skeleton/SlotTint.h"

namespace qv {

Setter<SlotTint> FieldCodec<SlotTint>::compile(const json& j, const std::string& p, CompileContext& cx) {
  if (!j.is_object()) detail::wrong_kind(cx, p, "an object {\"slots\": [...], \"color\": ...}", j);
  SlotTint tint;
  // The colour's value alone cannot tell whether the key was given, so a flag records it.
  bool has_color = false;
  for (const auto& [key, value] : j.items()) {
    const std::string at = p + "/" + key;
    if (key == "group") {
      if (!value.is_string()) detail::wrong_kind(cx, at, "a string", value);
      tint.group = value.get<std::string>();
    } else if (key == "slots") {
      if (!value.is_array()) detail::wrong_kind(cx, at, "an array of slot names", value);
      for (size_t i = 0; i < value.size(); ++i) {
        // The index joins the path: a number as second slot is reported at p + "/slots/1".
        if (!value[i].is_string()) detail::wrong_kind(cx, at + "/" + std::to_string(i), "a slot name", value[i]);
        tint.slots.push_back(value[i].get<std::string>());
      }
    } else if (key == "color") {
      tint.color = detail::parse_color(value, at, cx);
      has_color = true;
    } else if (key != "comment") {
      cx.fail(at, "unknown key \"" + key + "\" (a tint has \"group\", \"slots\" and \"color\")");
    }
  }
  if (!has_color) cx.fail(p, "a tint needs a \"color\"");
  // Catches both a missing "slots" and an empty array.
  if (tint.slots.empty()) cx.fail(p, "a tint needs at least one slot in \"slots\"");
  return constant_setter(std::move(tint));
}

}  // namespace qv
