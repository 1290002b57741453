#pragma once
// The level controller: the record of one level's play (arrows, enemies, the next kind of
// shot, whether the player may shoot, the next reward) and its judgement (verify). One per level
// scene, on the object named "GameManager", published in m_instance when created.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiPicture.h"

namespace qv::game {

class GameManager : public Component {
 public:
  // Kind of the next shot: 0 the ordinary arrow, 1 the auto-shoot missile. Written only through
  // SetBulletType / resetbullettype and the auto-shoot reward; the hero reads it directly.
  int bulletname = 0;
  std::string RewardType;
  static inline Ref<GameManager> m_instance;
  std::string level;
  int MaxEnemy = 0;
  int Maxbullets = 5;
  int currentbullets = 0;
  Ref<TextLabel> MunitionText;
  bool GameEnd = true;
  ObjectRef WinWindow;
  ObjectRef LoseWindow;
  ClipRef Winner;
  ClipRef Loser;
  std::vector<ObjectRef> starForRating;
  std::vector<SpriteRef> arrowDecrease;
  Ref<UiPicture> m_Image;
  // Losses counted toward the skip offer, and the level they belong to; they live as long as
  // the program, across scene loads.
  static inline int _no_losstime = 0;
  static inline std::string _Levelname;
  ObjectRef SkipButton;
  ObjectRef loading;
  int pource1 = 0;
  int HitedEnemies = 0;

  static void describe(TypeBuilder<GameManager>& t);

  void SetBulletType() { bulletname = 1; }
  void resetbullettype() { bulletname = 0; }
  int BulletName() const { return bulletname; }

  void verify();
  void waitveryfy();
  void RefillLives();

  // Raised by UpdateCoins with this controller and the value; nothing in the game listens.
  std::vector<std::function<void(GameManager&, int)>> UpdateAmount;

  void on_create() override;
  void on_remove() override;

 protected:
  virtual void UpdateCoins(int value);

 private:
  void musicOnOrOff();
  void refresh_arrow_counter();
  int EarnedLaddoos = 0;
  std::string soundVariable;
};

}  // namespace qv::game
