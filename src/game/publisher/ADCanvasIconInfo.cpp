/*
 * Puts the first advert of a host record on the screen, as a small icon or as a larger panel, and
 * reports the player's taps on it to the host. showNativeAD first empties both forms through
 * infoNative, then fills in texts, positions and pictures, shows the chosen form and sends the
 * show report last. The id it keeps in adId is what the tap handlers send later, and two flags
 * copied from the record decide whether taps on the text or the close background count as advert
 * clicks.
 */
#include "game/publisher/ADCanvasIconInfo.h"

#include <cmath>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/publisher/ClientIdeSystem.h"
#include "game/publisher/native_ad_layout.h"

namespace game {

using engine::Log;

namespace {

// One axis of the placement rule: the anchor and the position for an edge, a distance and a
// half size, then kept inside the screen.
struct Axis {
  float anchor;
  float position;
};

// Half the size is added so that the distance runs to the near side, given a centred pivot: half
// 50 and distance 20 give 70 at a low edge and -70 at a high one. For the centre, the distance is
// a signed offset from the middle.
Axis AlongAxis(int edge, float half, float distance) {  // edge: -1 low, +1 high, 0 centre
  if (edge < 0) return {0.0f, half + distance};
  if (edge > 0) return {1.0f, -(half + distance)};
  return {0.5f, distance};
}

// Caps the offset from an edge anchor and keeps its sign: screen 1080 and half 50 leave 1030, so
// 1100 becomes 1030 and -1100 becomes -1030. The sign matters because high edges use negative
// offsets.
float KeptOnScreen(float position, float screen, float half) {
  const float room = screen - half;
  if (position > 0 && position > room) return room;
  if (position <= 0 && std::fabs(position) > room) return -room;
  return position;
}

}  // namespace

void ADCanvasIconInfo::positionAssay(engine::RectTransform& target, const ZEBIconAd& icon, engine::Vec2 screen) {
  // A word other than the two edge names, an empty one included, means centre.
  const int horizontal = icon.horizontal == "left" ? -1 : icon.horizontal == "right" ? 1 : 0;
  const int vertical = icon.vertical == "bottom" ? -1 : icon.vertical == "top" ? 1 : 0;
  const engine::Vec2 size = target.sizeDelta();
  const float w = size.x * 0.5f, h = size.y * 0.5f;
  const Axis x = AlongAxis(horizontal, w, static_cast<float>(icon.horizontal_num));
  const Axis y = AlongAxis(vertical, h, static_cast<float>(icon.vertical_num));
  // Both anchor corners get the same point, so the position set next is an offset from that single
  // point.
  target.SetAnchors({x.anchor, y.anchor}, {x.anchor, y.anchor});
  target.SetAnchoredPosition({KeptOnScreen(x.position, screen.x, w), KeptOnScreen(y.position, screen.y, h)});
}

// Leaves adId and Icon_NativeGroup as they are: closing code hides the group itself and can still
// report the id afterwards.
void ADCanvasIconInfo::infoNative() {
  // A picture still on its way belongs to the advert being replaced or closed: it must never
  // appear beside another advert's texts and id.
  StopAllRoutines();
  for (const auto* group : {&Icon_AdImageGroup, &Icon_AdSmallGroup, &Icon_AdThreeGroup, &Icon_AdVideoGroup,
                            &Icon_miniAD, &Icon_NativeAd})
    native_ad::Show(*group, false);
  AdTextGroupBtn = false;
  AdCloseIconBtn = false;
  native_ad::SetText(Icon_AdSourceText, "");
  native_ad::SetText(Icon_AdTitle, "");
  native_ad::ClearPicture(Icon_AdImage);
  native_ad::ClearPicture(Icon_AdSmallImage);
  native_ad::ClearPicture(Icon_Advideo);
  native_ad::ClearPicture(native_ad::PictureOf(Icon_AdThreeGroup));
  for (const auto& picture : Icon_AdThreeImages) native_ad::ClearPicture(picture);
  native_ad::ClearPicture(Icon_miniAdImage);
}

// Reads the screen size anew for each advert; a target that is unset or has no rect transform
// stays where it is.
void ADCanvasIconInfo::Place(const engine::Ref<engine::GameObject>& target, const ZEBIconAd& icon) {
  engine::GameObject* obj = target.get();
  auto* rect = obj ? obj->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  const engine::Screen& screen = world().screen();
  positionAssay(*rect, icon, {static_cast<float>(screen.width), static_cast<float>(screen.height)});
}

void ADCanvasIconInfo::showNativeAD(const ZEBNaviteAdData& data) {
  infoNative();
  // The previous advert has already been emptied here, so a record with another code still takes
  // its content away.
  if (data.code != 200) return;
  if (data.adList.empty()) {
    Log::Error("ADCanvasIconInfo: the advert record holds no advert (adList is empty); nothing shown");
    return;
  }
  const ZEBNaviteAdItem& item = data.adList.front();
  native_ad::SetText(Icon_AdSourceText, item.source);
  native_ad::SetText(Icon_AdTitle, item.title);
  // Both forms are placed whatever the type, since the choice between them comes only below.
  Place(Icon_NativeAd, data.icon);
  Place(Icon_miniAD, data.icon);
  AdTextGroupBtn = data.config.isTextBtn;
  AdCloseIconBtn = data.config.closeBgBtn;

  // Type 2 is the small icon, which skips LayOut and needs a single picture: the item's own icon,
  // or its first address when that is empty. Other types take the larger panel.
  if (data.icon.type == 2) {
    native_ad::PlaceCloseButton(Icon_miniAdCloseBtn, data.config);
    Download(item.icon.empty() ? native_ad::FirstAddress(item) : item.icon, Icon_miniAdImage);
    native_ad::Show(Icon_miniAD, true);
  } else {
    native_ad::PlaceCloseButton(Icon_AdCloseBtn, data.config);
    // A refused layout ends here, so the panel stays hidden and no showing is reported for this
    // advert.
    if (!LayOut(item)) return;
    native_ad::Show(Icon_NativeAd, true);
  }
  native_ad::Show(Icon_NativeGroup, true);
  adId = item.adId;
  ClientIdeSystem::Control(world(), "icon_reportAdShow", adId);
}

// Hands this panel's groups and pictures to the shared layout code, which gets its downloads
// started through the callback.
bool ADCanvasIconInfo::LayOut(const ZEBNaviteAdItem& item) {
  const native_ad::Places places{Icon_AdImageGroup, Icon_AdImage, Icon_AdVideoGroup, Icon_Advideo,
                                 Icon_AdSmallGroup, Icon_AdSmallImage, Icon_AdThreeGroup, Icon_AdThreeImages};
  return native_ad::LayOut(item, places, native_ad::Panel::Icon,
                           [this](const std::string& address, engine::Ref<engine::Image> picture) {
                             Download(address, std::move(picture));
                           });
}

// The routine runs on this component, which is what lets StopAllRoutines in infoNative cancel it
// when the advert changes.
void ADCanvasIconInfo::Download(const std::string& address, engine::Ref<engine::Image> picture) {
  StartRoutine(native_ad::DonwoladPic(world(), address, std::move(picture), false));
}

void ADCanvasIconInfo::SetGroupActive(bool active) {
  if (!Icon_NativeGroup) {
    Log::Error("ADCanvasIconInfo: no Icon_NativeGroup to show or hide");
    return;
  }
  native_ad::Show(Icon_NativeGroup, active);
}

// Same teardown as onNativeClose but without a report, as here the host asked for the closing.
void ADCanvasIconInfo::onCallNativeClose() {
  native_ad::Show(Icon_NativeGroup, false);
  infoNative();
}

void ADCanvasIconInfo::clickNativeBtn() {
  Log::Info("点击广告");
  // An empty id means no advert has been shown yet, so there is nothing to report.
  if (!adId.empty()) ClientIdeSystem::Control(world(), "icon_reportAdClick", adId);
}

void ADCanvasIconInfo::onNativeDownload() {
  Log::Info("点击下载按钮");
  if (!adId.empty()) ClientIdeSystem::Control(world(), "icon_startDownload", adId);
}

void ADCanvasIconInfo::onNativeClose() {
  Log::Info("关闭广告");
  native_ad::Show(Icon_NativeGroup, false);
  infoNative();
  // Works after infoNative only because that leaves adId alone; clearing the id there would send
  // an empty one here.
  ClientIdeSystem::Control(world(), "icon_reportAdclose", adId);
}

void ADCanvasIconInfo::clickNativeCloseBg() {
  Log::Info("点击关闭");
  // With the flag off the tap is only logged; with it on, it is reported as a click on the advert.
  if (AdCloseIconBtn) clickNativeBtn();
}

void ADCanvasIconInfo::clickNativeTextGroup() {
  Log::Info("点击文字");
  if (AdTextGroupBtn) clickNativeBtn();
}

void ADCanvasIconInfo::Func() {
  if (engine::Image* video = Icon_Advideo.get()) video->gameObject().SendMessage("Play");
}

bool ADCanvasIconInfo::OnMessage(std::string_view name, const engine::MessageArg&) {
  return native_ad::RunHandler(*this, name);
}

}  // namespace game
