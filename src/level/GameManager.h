#pragma once
// The level controller: the record of one level's play (arrows, enemies, the next kind of
// shot, whether the player may shoot, the next reward) and its judgement (verify). One per level
// scene, on the object named "GameManager", published in m_instance when created.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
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

  // Button handler: the reward the next earned rewarded ad grants (a reward offer's first call).
  void set_reward_type(const std::string& type) { RewardType = type; }

  // The one writer of the arrow count and its counter (the number and the quiver picture): a
  // shot takes an arrow, and a shot that never flew gives it back.
  void spend_arrow();
  void give_back_arrow();
  // When the level is judged after a kill: at once, or by the caller once its own work is done
  // (an arrow when its flight ends, a blast once it has settled).
  enum class Judge { now, by_caller };
  // An enemy was killed: it counts toward the level when it was still alive before this blow,
  // then the level is judged as `judge` says.
  void enemy_down(bool was_alive, Judge judge = Judge::now);
  void SetBulletType() { bulletname = 1; }
  void resetbullettype() { bulletname = 0; }
  int BulletName() const { return bulletname; }

  // Judges the level from arrows left and kills: win, loss or play on. Called when something
  // may have ended the level (an arrow at rest, a box or blast kill); may be called again after
  // a verdict and decides afresh. Always hands the bow back (FireInProgress cleared) last.
  // Safe in any hook, contact and trigger handlers included: it only shows and hides UI
  // objects, plays on the music speaker, writes the store and starts tasks.
  void verify();
  // Replaces a pending delayed check (and the interstitial's wait) with one 1 s of game time
  // from now, so a burst of blasts is judged once. A reward still in its wait is kept.
  void waitveryfy();
  // Grants the reward named by RewardType; called when a rewarded ad's reward is earned (in
  // the late phase, from the ads front) and by free reward buttons. RewardType is not cleared.
  void RefillLives();

  // Raised by UpdateCoins with this controller and the value; nothing in the game listens.
  std::vector<std::function<void(GameManager&, int)>> UpdateAmount;

  // When the scene builds, before any component of it starts: sets up the record, the arrow
  // counter, the music and the skip offer, and publishes m_instance.
  void on_create() override;
  // When the scene starts: tells the designer when MaxEnemy and the scene's enemies (objects
  // tagged "Alien") disagree, since such a level can never be won or is won too early.
  void on_scene_start() override;
  void on_remove() override;

  // The amount paid by the last payment of this level; the doubled reward pays twice this.
  int earned_laddoos() const { return EarnedLaddoos; }

 protected:
  virtual void UpdateCoins(int value);

 private:
  void musicOnOrOff();
  void refresh_arrow_counter();
  void win(int rating);
  void loss();
  void count_loss_for_skip();
  void RewardCoins(int _Coins);
  void LoadAd();
  Task Loadad();
  Task waitfewSeconds();
  Task waittoVarify();
  int EarnedLaddoos = 0;
  std::string soundVariable;
};

}  // namespace qv::game
