/*
 * Shows the first advert of a host record in the full panel and reports what the player does with
 * it. showNativeAD hides and empties the panel through infoNative, fills it, and makes it visible
 * only once LayOut has accepted the advert; then it stores the id and reports the showing. The
 * button handlers reuse that id. The canvas scale is set apart from this, once, when the object is
 * first enabled.
 */
#include "game/publisher/ADCanvasInfo.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/publisher/ClientIdeSystem.h"
#include "game/publisher/native_ad_layout.h"

namespace game {

using engine::Log;

void ADCanvasInfo::OnEnable() {
  if (scalerSet_) return;
  // Set before the lookup, so a missing scaler is warned about once and not at each enabling.
  scalerSet_ = true;
  auto* scaler = gameObject().GetComponent<engine::CanvasScaler>();
  if (!scaler) {
    Log::Warning("ADCanvasInfo: no canvas scaler on '", gameObject().name(), "'; the panel keeps the canvas's scale");
    return;
  }
  const engine::Screen& screen = world().screen();
  const bool landscape = screen.width > screen.height;
  // Matches the height in landscape and the width in portrait: 1280x720 gets 1 with 1024x576,
  // while 720x1280 gets 0 with 576x1024. A square screen counts as portrait. Later changes of
  // orientation are not followed.
  scaler->matchWidthOrHeight = landscape ? 1.0f : 0.0f;
  scaler->referenceResolution = landscape ? engine::Vec2{1024, 576} : engine::Vec2{576, 1024};
}

// adId survives the reset, which onNativeClose relies on for its report.
void ADCanvasInfo::infoNative() {
  // A picture still on its way belongs to the advert being replaced or closed: it must never
  // appear beside another advert's texts and id.
  StopAllRoutines();
  // The whole panel goes too, so a record that is not shown never leaves an emptied panel up.
  native_ad::Show(NativeAd, false);
  for (const auto* group : {&AdImageGroup, &AdSmallGroup, &AdThreeGroup, &AdVideoGroup}) native_ad::Show(*group, false);
  AdTextGroupBtn = false;
  AdCloseIconBtn = false;
  native_ad::SetText(AdSourceText, "");
  native_ad::SetText(AdTitle, "");
  native_ad::SetText(AdBtnText, "");
  native_ad::ClearPicture(AdImage);
  native_ad::ClearPicture(AdSmallImage);
  native_ad::ClearPicture(Advideo);
  native_ad::ClearPicture(native_ad::PictureOf(AdThreeGroup));
  for (const auto& picture : AdThreeImages) native_ad::ClearPicture(picture);
}

void ADCanvasInfo::showNativeAD(const ZEBNaviteAdData& data) {
  infoNative();
  // Logged ahead of the checks, so records that are turned down appear in the log too.
  Log::Info(data.ToJson(), "=================>>>>>>>>>>>");
  if (data.code != 200) return;
  if (data.adList.empty()) {
    Log::Error("ADCanvasInfo: the advert record holds no advert (adList is empty); nothing shown");
    return;
  }
  const ZEBNaviteAdItem& item = data.adList.front();
  native_ad::SetText(AdSourceText, item.source);
  native_ad::SetText(AdBtnText, item.clickBtnTxt);
  native_ad::SetText(AdTitle, item.title);

  Log::Info(ZEBNaviteAdData::ToJson(data.config), "============>希纳是");
  native_ad::PlaceCloseButton(AdCloseBtn, data.config);
  // Must come after infoNative, which switches both flags off.
  AdTextGroupBtn = data.config.isTextBtn;
  AdCloseIconBtn = data.config.closeBgBtn;

  // On false the panel stays hidden as infoNative left it, and neither the stored id nor the host
  // hears of this advert.
  if (!LayOut(item)) return;
  native_ad::Show(NativeAd, true);
  adId = item.adId;
  ClientIdeSystem::Control(world(), "reportAdShow", adId);
}

// Only the set of places and the Panel::Full choice are this panel's own; the shared code does the
// arranging and asks for pictures through the callback.
bool ADCanvasInfo::LayOut(const ZEBNaviteAdItem& item) {
  const native_ad::Places places{AdImageGroup, AdImage, AdVideoGroup, Advideo,
                                 AdSmallGroup, AdSmallImage, AdThreeGroup, AdThreeImages};
  return native_ad::LayOut(item, places, native_ad::Panel::Full,
                           [this](const std::string& address, engine::Ref<engine::Image> picture) {
                             Download(address, std::move(picture));
                           });
}

// Started on this component so that the next infoNative can stop a download still running.
void ADCanvasInfo::Download(const std::string& address, engine::Ref<engine::Image> picture) {
  StartRoutine(native_ad::DonwoladPic(world(), address, std::move(picture), true));
}

// The host asked for this closing, so unlike onNativeClose it sends no report back.
void ADCanvasInfo::onCallNativeClose() {
  native_ad::Show(NativeAd, false);
  infoNative();
}

void ADCanvasInfo::clickNativeBtn() {
  Log::Info("点击广告");
  // Until a first advert has been shown the id is empty and the tap is only logged.
  if (!adId.empty()) ClientIdeSystem::Control(world(), "reportAdClick", adId);
}

void ADCanvasInfo::onNativeDownload() {
  Log::Info("点击下载按钮");
  if (!adId.empty()) ClientIdeSystem::Control(world(), "startDownload", adId);
}

void ADCanvasInfo::onNativeClose() {
  Log::Info("关闭广告");
  native_ad::Show(NativeAd, false);
  infoNative();
  // Sent without the empty-id test that the click and download handlers make.
  ClientIdeSystem::Control(world(), "reportAdclose", adId);
}

void ADCanvasInfo::clickNativeCloseBg() {
  Log::Info("点击关闭");
  if (AdCloseIconBtn) clickNativeBtn();
}

void ADCanvasInfo::clickNativeTextGroup() {
  Log::Info("点击文字");
  // The record's isTextBtn decides whether a tap on the text counts as an advert click.
  if (AdTextGroupBtn) clickNativeBtn();
}

void ADCanvasInfo::Func() {
  // The video picture's player, whatever it is, starts on "Play"; without one nothing happens.
  if (engine::Image* video = Advideo.get()) video->gameObject().SendMessage("Play");
}

// The handlers take no argument, so the message's own is ignored.
bool ADCanvasInfo::OnMessage(std::string_view name, const engine::MessageArg&) {
  return native_ad::RunHandler(*this, name);
}

}  // namespace game
