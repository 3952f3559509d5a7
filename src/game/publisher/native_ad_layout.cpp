/*
 * Fills a native advert panel. LayOut maps the creative type to a layout, hands picture addresses
 * to the caller's download function and switches on the matching group. DonwoladPic is a coroutine
 * that fetches one picture and puts it into its image once it has arrived, so a group can be
 * visible before its pictures are. The small helpers accept empty references and then do nothing.
 */
#include "game/publisher/native_ad_layout.h"

#include <memory>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/web_picture.h"
#include "engine/ui/rect_transform.h"

namespace game::native_ad {

using engine::Log;

// Each code has a twin 100 higher with the same layout, such as 7 and 107. An unlisted code falls
// back to TextOnly, which needs no picture.
Layout LayoutOf(int creativeType) {
  switch (creativeType) {
    case 2: case 3: case 4: case 102: case 103: case 104: return Layout::BigPicture;
    case 6: case 9: case 106: case 109: return Layout::Video;
    case 7: case 107: return Layout::SmallPicture;
    case 8: case 108: return Layout::ThreePictures;
    default: return Layout::TextOnly;
  }
}

std::string FirstAddress(const ZEBNaviteAdItem& item) { return item.imgUrlList.empty() ? "" : item.imgUrlList.front(); }

namespace {

// The address list must not be empty, because front() is read unchecked; LayOut tests this before
// calling.
void LayOutThree(const ZEBNaviteAdItem& item, const Places& places, Panel panel, const StartDownload& download) {
  if (panel == Panel::Icon) {
    if (!places.threeImages.empty()) download(item.imgUrlList.front(), places.threeImages.front());
    return;
  }
  // The first address is used twice on the full panel, for the group's own picture and for place
  // 0, so three addresses with three places start four downloads.
  download(item.imgUrlList.front(), PictureOf(places.threeGroup));
  for (size_t i = 0; i < item.imgUrlList.size(); ++i) {
    // Surplus addresses are dropped with one warning. With fewer addresses than places, the
    // remaining places keep what they held.
    if (i >= places.threeImages.size()) {
      Log::Warning("ADCanvasInfo: ", item.imgUrlList.size(), " pictures for ", places.threeImages.size(),
                   " places; the rest are left out");
      return;
    }
    download(item.imgUrlList[i], places.threeImages[i]);
  }
}

}  // namespace

// Groups are only switched on here, never off, so one left visible by an earlier advert stays
// visible. A false result comes before any download or change.
bool LayOut(const ZEBNaviteAdItem& item, const Places& places, Panel panel, const StartDownload& download) {
  const std::string first = FirstAddress(item);
  switch (LayoutOf(item.creativeType)) {
    case Layout::BigPicture:
      if (first.empty()) return false;
      download(first, places.image);
      Show(places.imageGroup, true);
      return true;
    case Layout::Video:
      if (first.empty()) return false;
      download(first, places.video);
      Show(places.videoGroup, true);
      return true;
    case Layout::SmallPicture:
      if (panel == Panel::Full) Log::Info("creativeType ", item.creativeType, ": 加载SmallImage");
      // Unlike the other picture layouts, this one is still shown when the address is missing;
      // only the download is left out.
      if (!first.empty()) download(first, places.smallImage);
      Show(places.smallGroup, true);
      return true;
    case Layout::ThreePictures:
      if (item.imgUrlList.empty()) return false;
      LayOutThree(item, places, panel, download);
      Show(places.threeGroup, true);
      return true;
    case Layout::TextOnly:
      return true;
  }
  return true;
}

void Show(const engine::Ref<engine::GameObject>& obj, bool shown) {
  if (engine::GameObject* o = obj.get()) o->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->text = text;
}

void ClearPicture(const engine::Ref<engine::Image>& picture) {
  if (engine::Image* image = picture.get()) image->sprite = {};
}

engine::Ref<engine::Image> PictureOf(const engine::Ref<engine::GameObject>& obj) {
  engine::GameObject* o = obj.get();
  return o ? engine::Ref<engine::Image>(o->GetComponent<engine::Image>()) : engine::Ref<engine::Image>();
}

void PlaceCloseButton(const engine::Ref<engine::GameObject>& button, const ZEBADConfig& config) {
  engine::GameObject* b = button.get();
  if (!b) return;
  if (auto* rect = b->GetComponent<engine::RectTransform>()) {
    rect->SetSizeDelta({static_cast<float>(config.closeBtnWidth), static_cast<float>(config.closeBtnHeight)});
    // A positive closePosY moves the button down while the anchored y grows upwards, hence the
    // sign: 40 becomes -40.
    rect->SetAnchoredPosition({static_cast<float>(config.closePosX), -static_cast<float>(config.closePosY)});
  }
  if (auto* image = b->GetComponent<engine::Image>()) image->color = engine::Color{0, 1, 1, config.isTest ? 1.0f : 0.0f};
}

// The address and the picture reference are taken by value because the coroutine outlives the call
// that starts it. The world is held by reference and must outlast the routine.
engine::Routine DonwoladPic(engine::World& world, std::string address, engine::Ref<engine::Image> picture,
                            bool detailed) {
  if (detailed) Log::Info("开始加载图片", address);
  // Shared between the coroutine and the callback, so the callback still has valid storage to
  // write to if the coroutine is destroyed first.
  auto outcome = std::make_shared<std::optional<engine::PictureResult>>();
  // Read before the wait, since the image may be gone afterwards; the sprite gets the same name.
  const std::string name = picture ? picture->gameObject().name() : "NativeAdPicture";
  engine::FetchTicket ticket = engine::FetchPicture(engine::WebRequests::Of(world), address, name,
                                                    [outcome](engine::PictureResult&& r) { *outcome = std::move(r); });
  if (detailed) Log::Info("请求中");
  while (!outcome->has_value()) co_await engine::NextFrame{};
  if (detailed) Log::Info("True", "请求完毕");
  // The first star follows the shared pointer, the second opens the optional, which the loop above
  // guarantees is filled.
  engine::PictureResult& result = **outcome;
  if (!result.texture) {
    Log::Warning("picture '", address, "': ", result.error, "-----------------");
    co_return;
  }
  // Looked up again because the object can be destroyed during the wait. A reference that was
  // empty from the start also ends here, after its download.
  engine::Image* image = picture.get();
  if (!image) {
    Log::Info("picture '", address, "' arrived after its image was removed; dropped");
    co_return;
  }
  image->sprite = engine::Sprite{result.texture, {0, 0}, {1, 1}, name};
  if (detailed) Log::Info("图片加载完成", image->gameObject().name());
}

}  // namespace game::native_ad
