#pragma once
// The native advert panels of the menu and play scenes: the full panel (ADCanvasInfo), the icon
// panel with its floating icon (ADCanvasIconInfo) and the advert mask (ZADMask), each on a root
// canvas of its own above the scene's interface. They stay hidden until the host sends an advert.
namespace engine {
class World;
}
namespace game {
class ADCanvasInfo;
class ADCanvasIconInfo;
class ZADMask;
}  // namespace game

namespace content {

struct AdvertPanelsBuild {
  game::ADCanvasInfo* panel = nullptr;
  game::ADCanvasIconInfo* icon = nullptr;
  game::ZADMask* mask = nullptr;
};

AdvertPanelsBuild AddAdvertPanels(engine::World& world);

}  // namespace content
