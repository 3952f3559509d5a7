#pragma once
// The pieces of the menu scene "charSelect", built as a scene editor would hold them: the stage
// around the shared target character, and the interface with its panels. Each builder adds its
// objects to the world and returns what the menu manager is wired to.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace engine {
class Button;
class Image;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace content::charselect {

// Pictures made by code for the menu: rounded boards and buttons with a soft top light.
std::shared_ptr<engine::Texture> RoundedBoard(int width, int height, float radius, engine::Color top,
                                              engine::Color bottom, engine::Color border = {0, 0, 0, 0});
// Small pictures of the stand decorations of the parts browser, by part index.
std::shared_ptr<engine::Texture> PartIcon(int part);

// The camera, light, floor and backdrop of the menu, the camera spots and the stand decorations.
struct StageBuild {
  engine::GameObject* camera = nullptr;
  engine::Transform* defaultSpot = nullptr;
  engine::Transform* glassesSpot = nullptr;
  engine::Transform* colarsSpot = nullptr;
  engine::Transform* flagsSpot = nullptr;
  engine::Transform* menuSpot = nullptr;
  std::vector<engine::GameObject*> parts;
  std::vector<int> partPrices;
};
StageBuild BuildStage(engine::World& world);

// Names and prices of the items the shop sells, by item type and child index.
int ItemPrice(int itemType, int item);
extern const char* const kItemTypeCaptions[5];

// Everything the menu manager and the scene's wiring reach for.
struct MenuUiBuild {
  engine::Text* coinText = nullptr;
  engine::Text* pieceText = nullptr;
  engine::Image* priceIcon = nullptr;  // the "Image" beside the price
  engine::Text* succesText = nullptr;
  engine::Text* btnBuyText = nullptr;
  engine::Text* itemName = nullptr;
  engine::GameObject* noMoneyUI = nullptr;
  engine::GameObject* charSelect = nullptr;
  engine::GameObject* menu = nullptr;
  engine::GameObject* settings = nullptr;
  engine::GameObject* rateWindow = nullptr;
  engine::Slider* musicSlider = nullptr;
  engine::Slider* effectsSlider = nullptr;
  engine::Button* buyBtn = nullptr;
  engine::Button* selectBtn = nullptr;
  std::vector<engine::GameObject*> tabs;  // "tab 0" .. "tab 4"
  // Every button of the scene, by name ("Settings/btnBack" where a name is used twice).
  std::vector<std::pair<std::string, engine::Button*>> buttons;
  engine::Button* Find(std::string_view key) const;
  // Value labels beside the volume sliders.
  engine::Text* musicValue = nullptr;
  engine::Text* effectsValue = nullptr;
  // The free-coin offer's button and its price label, and the native-advert button.
  engine::GameObject* freeCoinBtn = nullptr;
  engine::Text* freeCoinText = nullptr;
  engine::GameObject* nativeAdBtn = nullptr;
};
// With `developer`, the buttons that erase or grant progress are part of the main menu.
MenuUiBuild BuildMenuUi(engine::World& world, bool developer);

}  // namespace content::charselect
