#pragma once
// One hero of a level, as the in-level chooser lists it: its scene object and its name.

#include <string>

#include "platform/core/Refs.h"
#include "progress/RecordCodec.h"

namespace qv::game {

struct Char {
  ObjectRef Player;
  std::string PlayerName;
};

}  // namespace qv::game

namespace qv {

template <>
struct FieldCodec<game::Char> {
  static constexpr const char* kind = "hero entry";
  static Setter<game::Char> compile(const json& j, const std::string& p, CompileContext& cx) {
    game::check_record(j, p, cx, {"Player", "PlayerName"});
    auto player = FieldCodec<ObjectRef>::compile(j["Player"], p + "/Player", cx);
    auto name = FieldCodec<std::string>::compile(j["PlayerName"], p + "/PlayerName", cx);
    return [player = std::move(player), name = std::move(name)](game::Char& c, BuildContext& b) {
      player(c.Player, b);
      name(c.PlayerName, b);
    };
  }
};

}  // namespace qv
