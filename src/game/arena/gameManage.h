#pragma once
// The manager of the play scene, on the object tagged "gameManage" beside `control` and
// `ObjectsPooler`: stored progress, the coin count and its timed save, the coin award of every
// hit, the weapon bar (category lists, pages, selector), auto-fire starts and the unlock panel.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/app_events.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class CanvasScaler;
class GameObject;
class Text;
class Texture;
class Transform;
}  // namespace engine

namespace game {

class gameManage : public engine::Behaviour<gameManage> {
 public:
  // The target characters; exactly one is shown.
  std::vector<engine::Ref<engine::GameObject>> charObj;
  // Attack-object templates by attack-object number; an empty entry is skipped.
  std::vector<engine::Ref<engine::GameObject>> atkObj;
  // Unlock price of each attack object.
  std::vector<int> atkObjPiece;
  // Icon of each attack object.
  std::vector<std::shared_ptr<engine::Texture>> wqImage;
  // Where auto-fire weapons stand; a point whose object is active is free.
  std::vector<engine::Ref<engine::Transform>> autoFirePoint;
  // Template of one weapon button (`WeaponButton`).
  engine::Ref<engine::GameObject> btn;
  std::vector<std::shared_ptr<const engine::AudioClip>> HitClips;
  // Auto-fire duration in seconds, for every weapon button and every auto-fire weapon.
  float autoFireCD = 0;
  engine::Ref<engine::Text> coinText;
  int coinCount = 0;
  // Seconds between two writes of the coin count.
  float saveCD = 5;
  engine::Ref<engine::GameObject> noMoneyUI;
  // Announces a newly unlocked attack object; has a child named "Image".
  engine::Ref<engine::GameObject> getAtkObjUI;
  engine::Ref<engine::Animator> coinAni;
  // Game-clock time after which the next coin save happens.
  float timeTemp = 0;
  engine::Ref<engine::Animator> aniHead;
  // The target's item-type groups; their children are the items.
  std::vector<engine::Ref<engine::Transform>> ShopItemsTypes;
  // One weapon list per category, each carrying a `ShopList`.
  std::vector<engine::Ref<engine::GameObject>> WeaponCategories;

 private:
  engine::Ref<engine::GameObject> _activeList;

 public:
  engine::Ref<engine::GameObject> PrevButton;
  engine::Ref<engine::GameObject> NextButton;
  engine::Ref<engine::GameObject> WeaponsSelector;
  engine::Ref<engine::AudioSource> MusicSource;

 private:
  float _effectsVolume = 0;
  engine::Ref<engine::GameObject> _showSelectorButton;

 public:
  engine::Ref<engine::CanvasScaler> cs1;
  engine::Ref<engine::CanvasScaler> cs2;
  // Working flag of btnAutoFire: some auto-fire point is still free.
  bool openDO = false;

  void VisitRefs(engine::RefVisitor& visit) override {
    visit(charObj, atkObj, autoFirePoint, btn, coinText, noMoneyUI, getAtkObjUI, coinAni, aniHead, ShopItemsTypes);
    visit(WeaponCategories, _activeList, PrevButton, NextButton, WeaponsSelector, MusicSource, _showSelectorButton);
    visit(cs1, cs2);
  }

  // --- lifecycle ---
  // The start-up sequence; BuyAllItems runs it again.
  void Start();
  // The timed save of the coin count.
  void FixedUpdate();
  // While enabled, the coins won since the last save tick are stored when the game goes to the
  // background or quits.
  void OnEnable();
  void OnDisable();

  // --- arena play ---
  // The one entry point of every hit that pays.
  void coinAdd(int coinCountAdd);
  void btnAtkObj(int num);
  void btnCharSelect();
  void btnAutoFire(int num);
  void getAtkObj(int num);
  void BuyAllItems();
  void GetAudioSettings();
  void PlayRandomSound();

  // --- weapon bar ---
  void SetParent(engine::Transform* button, engine::GameObject* weapon);
  void GetSelectedItems();
  void ShowSelectedItem(engine::Transform* items, int selectedItem);
  void CheckButtons();
  void ShowWeaponsSelector(engine::GameObject* button);
  void HideWeaponsSelector();
  bool IsSelectorActive() const;
  void NextPage();
  void PrevPage();
  void ShowPageFromIndex(bool next);
  void ShowList(engine::GameObject* list);
  void ShowButton(engine::GameObject* button);
  void HideButton(engine::GameObject* button);

  // Buttons of the scene bound by operation name: an int argument for btnAtkObj, btnAutoFire,
  // getAtkObj and coinAdd, a scene object (or none) for ShowWeaponsSelector, ShowList,
  // ShowButton and HideButton, none for the others.
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;

  // coinText shows coinCount as a plain decimal integer.
  void ShowCoins();
  // count + add, held within the range of int.
  static int AddCoins(int count, long long add);

  // Read access to the working state, for the scene's tools and tests.
  engine::GameObject* activeList() const { return _activeList.get(); }
  float effectsVolume() const { return _effectsVolume; }
  engine::GameObject* showSelectorButton() const { return _showSelectorButton.get(); }

 private:
  void ShowStoredCharacter();
  void MakeWeaponButton(int index);
  void FitWideScreen();

  engine::AppEvents::Subscription _appEvents;
};

}  // namespace game
