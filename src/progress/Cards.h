#pragma once
// One card of the character shop, as the designer sets it: the card object (named after its
// hero; its child 2 is the button, whose child 0 is the state text and child 1 the laddoo icon)
// and the hero's price.

#include <cstdint>

#include "platform/core/Refs.h"
#include "progress/RecordCodec.h"

namespace qv::game {

struct Cards {
  ObjectRef Card;
  int32_t price = 0;
};

}  // namespace qv::game

namespace qv {

template <>
struct FieldCodec<game::Cards> {
  static constexpr const char* kind = "shop card";
  static Setter<game::Cards> compile(const json& j, const std::string& p, CompileContext& cx) {
    game::check_record(j, p, cx, {"Card", "price"});
    auto card = FieldCodec<ObjectRef>::compile(j["Card"], p + "/Card", cx);
    auto price = FieldCodec<int>::compile(j["price"], p + "/price", cx);
    return [card = std::move(card), price = std::move(price)](game::Cards& c, BuildContext& b) {
      card(c.Card, b);
      price(c.price, b);
    };
  }
};

}  // namespace qv
