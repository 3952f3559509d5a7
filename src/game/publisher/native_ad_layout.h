#pragma once
// What both native advert panels share: the layout chosen by the creative type, the close
// button's placement, clearing and filling labels and pictures, and the picture download.
#include <string>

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

// Downloads `address` into `picture`, waiting frame by frame; a failure leaves the picture
// empty and writes the reason followed by "-----------------". `detailed` adds the full panel's
// progress lines. A picture whose object went meanwhile is left alone.
engine::Routine DonwoladPic(engine::World& world, std::string address, engine::Ref<engine::Image> picture,
                            bool detailed);

}  // namespace game::native_ad
