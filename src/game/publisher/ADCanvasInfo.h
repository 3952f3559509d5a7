#pragma once
// The full native advert panel: shows the host's advert record in the layout its creative type
// asks for, downloads its pictures and reports showing, clicks, download taps and closing to the
// host with the advert's id.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/publisher/ZEBNaviteAdData.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class ADCanvasInfo : public engine::Behaviour<ADCanvasInfo> {
 public:
  engine::Ref<engine::GameObject> NativeAd;
  engine::Ref<engine::GameObject> AdImageGroup;
  engine::Ref<engine::Image> AdImage;
  engine::Ref<engine::GameObject> AdTextGroup;
  engine::Ref<engine::GameObject> AdSmallGroup;
  engine::Ref<engine::Image> AdSmallImage;
  engine::Ref<engine::GameObject> AdThreeGroup;
  std::vector<engine::Ref<engine::Image>> AdThreeImages;
  engine::Ref<engine::GameObject> AdVideoGroup;
  engine::Ref<engine::Image> Advideo;
  engine::Ref<engine::GameObject> AdCloseBtn;
  engine::Ref<engine::GameObject> AdCloseIcon;
  engine::Ref<engine::GameObject> AdBtn;
  engine::Ref<engine::Text> AdBtnText;
  engine::Ref<engine::Text> AdSourceText;
  engine::Ref<engine::Text> AdTitle;
  bool AdTextGroupBtn = false;
  bool AdCloseIconBtn = false;
  std::string adId;

  void VisitRefs(engine::RefVisitor& visit) override {
    visit(NativeAd, AdImageGroup, AdImage, AdTextGroup, AdSmallGroup, AdSmallImage, AdThreeGroup, AdThreeImages,
          AdVideoGroup, Advideo, AdCloseBtn, AdCloseIcon, AdBtn, AdBtnText, AdSourceText, AdTitle);
  }

  void OnEnable();

  // Called by the host message receiver.
  void showNativeAD(const ZEBNaviteAdData& data);
  void onCallNativeClose();

  // Buttons.
  void clickNativeBtn();
  void onNativeDownload();
  void onNativeClose();
  void clickNativeCloseBg();
  void clickNativeTextGroup();
  void Func();
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;

  void infoNative();

 private:
  // False when the layout needs a picture address it lacks: the advert is then not shown.
  bool LayOut(const ZEBNaviteAdItem& item);
  void Download(const std::string& address, engine::Ref<engine::Image> picture);

  bool scalerSet_ = false;
};

}  // namespace game
