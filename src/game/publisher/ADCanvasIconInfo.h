#pragma once
// The icon advert panel: the host's advert record either as a small floating icon or as a full
// panel, both placed on the screen by the host's layout rules; reports go to the host with the
// "icon_" prefix.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/publisher/ZEBNaviteAdData.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class ADCanvasIconInfo : public engine::Behaviour<ADCanvasIconInfo> {
 public:
  engine::Ref<engine::GameObject> Icon_NativeGroup;
  engine::Ref<engine::GameObject> Icon_miniAD;
  engine::Ref<engine::Image> Icon_miniAdImage;
  engine::Ref<engine::GameObject> Icon_miniAdCloseBtn;
  engine::Ref<engine::GameObject> Icon_miniAdCloseIcon;
  engine::Ref<engine::GameObject> Icon_NativeAd;
  engine::Ref<engine::GameObject> Icon_AdImageGroup;
  engine::Ref<engine::Image> Icon_AdImage;
  engine::Ref<engine::GameObject> Icon_AdTextGroup;
  engine::Ref<engine::GameObject> Icon_AdSmallGroup;
  engine::Ref<engine::Image> Icon_AdSmallImage;
  engine::Ref<engine::GameObject> Icon_AdThreeGroup;
  std::vector<engine::Ref<engine::Image>> Icon_AdThreeImages;
  engine::Ref<engine::GameObject> Icon_AdVideoGroup;
  engine::Ref<engine::Image> Icon_Advideo;
  engine::Ref<engine::GameObject> Icon_AdCloseBtn;
  engine::Ref<engine::GameObject> Icon_AdCloseIcon;
  engine::Ref<engine::Text> Icon_AdSourceText;
  engine::Ref<engine::Text> Icon_AdTitle;
  bool AdTextGroupBtn = false;
  bool AdCloseIconBtn = false;
  std::string adId;

  void VisitRefs(engine::RefVisitor& visit) override {
    visit(Icon_NativeGroup, Icon_miniAD, Icon_miniAdImage, Icon_miniAdCloseBtn, Icon_miniAdCloseIcon, Icon_NativeAd,
          Icon_AdImageGroup, Icon_AdImage, Icon_AdTextGroup, Icon_AdSmallGroup, Icon_AdSmallImage, Icon_AdThreeGroup,
          Icon_AdThreeImages, Icon_AdVideoGroup, Icon_Advideo, Icon_AdCloseBtn, Icon_AdCloseIcon, Icon_AdSourceText,
          Icon_AdTitle);
  }

  // Called by the host message receiver.
  void showNativeAD(const ZEBNaviteAdData& data);
  void onCallNativeClose();
  // "IconSetActive": the whole group on or off.
  void SetGroupActive(bool active);

  // Buttons.
  void clickNativeBtn();
  void onNativeDownload();
  void onNativeClose();
  void clickNativeCloseBg();
  void clickNativeTextGroup();
  void Func();
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;

  void infoNative();

  // Anchors `target` at the edge the host names and moves it `horizontal_num`/`vertical_num`
  // pixels in, kept on a screen of `screen` pixels.
  static void positionAssay(engine::RectTransform& target, const ZEBIconAd& icon, engine::Vec2 screen);

 private:
  bool LayOut(const ZEBNaviteAdItem& item);
  void Place(const engine::Ref<engine::GameObject>& target, const ZEBIconAd& icon);
  void Download(const std::string& address, engine::Ref<engine::Image> picture);
};

}  // namespace game
