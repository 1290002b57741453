/*
 * Forwards button presses to the shared sound player, looked up afresh on each press, with one
 * fixed key per handler.
 */
#include "sound/menuclicksoind.h"

#include "sound/AudioManger.h"

namespace qv::game {

void menuclicksoind::onclick() {
  if (AudioManger* player = AudioManger::Instance(runtime())) player->PlaySound("MenuClick");
}

void menuclicksoind::onbuy() {
  if (AudioManger* player = AudioManger::Instance(runtime())) player->PlaySound("BuyClick");
}

}  // namespace qv::game
