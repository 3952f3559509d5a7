#pragma once
// The manager of the menu scene "charSelect", on the object tagged "gameManage": the coin count,
// the item shop by item type and the older parts browser, the worn item of each type, the
// camera move between item types, the panels (main menu, shop, settings, rate window), the
// volumes, the rating states, the outside links, the privacy request and the developer buttons.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class AudioSource;
class Button;
class Slider;
class Text;
class Texture;
class Transform;
}  // namespace engine

namespace game {

class gameManage_charSelect : public engine::Behaviour<gameManage_charSelect> {
 public:
  engine::Ref<engine::Text> coinText;
  // Price of the browsed part or item; its object is hidden when the browsed thing is owned.
  engine::Ref<engine::Text> pieceText;
  // "支付成功" after paying, "选择成功" after selecting.
  engine::Ref<engine::Text> succesText;
  // The parts browser: the parts, their icons and prices, one per index.
  std::vector<engine::Ref<engine::GameObject>> partsObj;
  std::vector<std::shared_ptr<engine::Texture>> partsIcon;
  std::vector<int> pieceCount;
  // Caption of the parts browser's buy button: "买" or "我的".
  engine::Ref<engine::Text> btnBuyText;
  engine::Ref<engine::GameObject> noMoneyUI;
  int partsNum = 0;
  // The panels.
  engine::Ref<engine::GameObject> CharSelect;
  engine::Ref<engine::GameObject> Menu;
  engine::Ref<engine::GameObject> RateWindow;
  engine::Ref<engine::GameObject> Settings;
  // Volumes in whole tenths.
  engine::Ref<engine::Slider> MusicSlider;
  engine::Ref<engine::Slider> EffectsSlider;
  // One group per item type; its children are the items, in child order.
  std::vector<engine::Ref<engine::Transform>> ShopItemsTypes;

 private:
  engine::Ref<engine::Transform> _currentShopItems;
  int _currentShopItemsIndex = 0;
  engine::Ref<engine::GameObject> _currentShopItem;
  int _currentShopItemIndex = 0;

 public:
  engine::Ref<engine::Button> BuyBtn;
  engine::Ref<engine::Button> SelectBtn;
  int coinCount = 0;
  // The free-coin offer on the manager's object, found at start-up.
  engine::Ref<engine::Component> freeCoinScript;
  // Camera spots: item types 2 and 3, type 1, type 4, type 0 and the shop, the main menu.
  engine::Ref<engine::Transform> ColarsCamera;
  engine::Ref<engine::Transform> GlassesCamera;
  engine::Ref<engine::Transform> FlagsCamera;
  engine::Ref<engine::Transform> DefaultCamera;
  engine::Ref<engine::Transform> MenuCamera;
  engine::Ref<engine::AudioSource> MusicSource;

 private:
  engine::Vec3 _nextCameraPosition;
  bool _canMoveCamera = false;

 public:
  // --- outside links (configuration of the scene) ---
  std::string facebookLink;
  std::string gplusLink;
  std::string youtubeLink;
  // The store's publisher search is storeSearchPrefix + the publisher's name (encoded).
  std::string storeSearchPrefix;
  std::string publisherName;
  // The store's details page is storeDetailsPrefix + the game's package identifier.
  std::string storeDetailsPrefix;

  void VisitRefs(engine::RefVisitor& visit) override;

  // --- lifecycle ---
  void Start();
  // The camera move, every frame.
  void Update() { MoveCameraToPosition(); }

  // --- parts browser ---
  void btnPrevious();
  void btnNext();
  void btnBuy();
  void check();

  // --- item shop ---
  void btnPlay();
  void SelectShopItems(int index);
  void NextButton();
  void PrevButton();
  void BuyButton();
  void SelectButton();
  void ShowItem(engine::GameObject* item);
  void ShowPriceOf(engine::GameObject* item);
  void CheckButtons();
  int GetActiveShopItemIndex(engine::Transform* shopItems) const;
  void GetSelectedItems();
  void ShowSelectedItem(engine::Transform* items, int selectedItem);
  void ChangeCamera(int index);
  void MoveCameraToPosition();

  // --- panels, settings, rating, links ---
  void ShowMenu();
  void ShowCharSelect();
  void ShowSettings();
  void GetVolumes();
  void SaveSoundSettings();
  void RateApp();
  void StopRating();
  void RateLater();
  void Facebook();
  void Gplus();
  void Youtube();
  void MoreGames();
  void ShowYS();
  void DeleteAllPrefs();
  void AddMoreMoney();

  // Buttons bound by operation name: an int argument for SelectShopItems and ChangeCamera, none
  // for the others.
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;

  // The store link RateApp opens.
  std::string StoreDetailsLink() const;
  // The link MoreGames opens.
  std::string PublisherSearchLink() const;

  // Read access to the working state, for the scene's tools and tests.
  engine::Transform* currentShopItems() const { return _currentShopItems.get(); }
  int currentShopItemsIndex() const { return _currentShopItemsIndex; }
  engine::GameObject* currentShopItem() const { return _currentShopItem.get(); }
  int currentShopItemIndex() const { return _currentShopItemIndex; }
  engine::Vec3 nextCameraPosition() const { return _nextCameraPosition; }
  bool canMoveCamera() const { return _canMoveCamera; }

 private:
  using StoredInt = std::pair<std::string, int>;
  // Every player action that changes several stored keys writes them here, together.
  void StoreTogether(std::initializer_list<StoredInt> values);

  void StartUp();
  void ShowCoins();
  bool CurrentItemOwned() const;
  void Announce(const char* message);
  void MoveCameraTowards(const engine::Ref<engine::Transform>& spot);
  void OpenLink(const std::string& link);
  static engine::GameObject* ChildAt(engine::Transform* group, int index);
};

}  // namespace game
