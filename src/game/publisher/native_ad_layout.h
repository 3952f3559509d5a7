#pragma once
// What both native advert panels share: the layout chosen by the creative type, the close
// button's placement, clearing and filling labels and pictures, and the picture download.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/publisher/ZEBNaviteAdData.h"

namespace engine {
class World;
}

namespace game::native_ad {

enum class Layout { BigPicture, Video, SmallPicture, ThreePictures, TextOnly };
Layout LayoutOf(int creativeType);

// The first picture address of the advert, or the empty text.
std::string FirstAddress(const ZEBNaviteAdItem& item);

void Show(const engine::Ref<engine::GameObject>& obj, bool shown);
void SetText(const engine::Ref<engine::Text>& label, const std::string& text);
void ClearPicture(const engine::Ref<engine::Image>& picture);
// The picture on the object itself (a group that is its own picture).
engine::Ref<engine::Image> PictureOf(const engine::Ref<engine::GameObject>& obj);

// Size (closeBtnWidth, closeBtnHeight), anchored position (closePosX, -closePosY), and the
// close area's colour: cyan, opaque in test mode and invisible (yet still taking taps) otherwise.
void PlaceCloseButton(const engine::Ref<engine::GameObject>& button, const ZEBADConfig& config);

// The picture places of one panel, one group per layout.
struct Places {
  engine::Ref<engine::GameObject> imageGroup;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::GameObject> videoGroup;
  engine::Ref<engine::Image> video;
  engine::Ref<engine::GameObject> smallGroup;
  engine::Ref<engine::Image> smallImage;
  engine::Ref<engine::GameObject> threeGroup;
  std::span<const engine::Ref<engine::Image>> threeImages;
};

// The full panel logs the small picture's layout and fills the three-picture group itself and
// every place of it; the icon panel fills only the first place.
enum class Panel { Full, Icon };

using StartDownload = std::function<void(const std::string& address, engine::Ref<engine::Image> picture)>;

// Shows the group of the advert's layout and starts its downloads. False when the layout needs
// a picture address it lacks: the advert is then not shown.
bool LayOut(const ZEBNaviteAdItem& item, const Places& places, Panel panel, const StartDownload& download);

// Runs the button handler of that name on either panel; false for a name it does not answer.
template <class PanelT>
bool RunHandler(PanelT& panel, std::string_view name) {
  using Op = void (PanelT::*)();
  static constexpr std::pair<std::string_view, Op> kOps[] = {
      {"clickNativeBtn", &PanelT::clickNativeBtn},
      {"onNativeDownload", &PanelT::onNativeDownload},
      {"onNativeClose", &PanelT::onNativeClose},
      {"clickNativeCloseBg", &PanelT::clickNativeCloseBg},
      {"clickNativeTextGroup", &PanelT::clickNativeTextGroup},
      {"Func", &PanelT::Func},
      {"onCallNativeClose", &PanelT::onCallNativeClose},
  };
  for (const auto& [op, fn] : kOps)
    if (op == name) {
      (panel.*fn)();
      return true;
    }
  return false;
}

// Downloads `address` into `picture`, waiting frame by frame; a failure leaves the picture
// empty and writes the reason followed by "-----------------". `detailed` adds the full panel's
// progress lines. A picture whose object went meanwhile is left alone.
engine::Routine DonwoladPic(engine::World& world, std::string address, engine::Ref<engine::Image> picture,
                            bool detailed);

}  // namespace game::native_ad
