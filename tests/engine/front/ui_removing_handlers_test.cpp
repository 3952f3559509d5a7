#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace ui_test;

namespace {

enum class GoIn { Enter, Up, Exit, Click };

// Removes an object at once from one of its pointer handlers.
struct Remover : Behaviour<Remover>, IPointerEnterHandler, IPointerUpHandler, IPointerExitHandler, IPointerClickHandler {
  GoIn when = GoIn::Click;
  Ref<GameObject> victim;
  void Maybe(GoIn now) {
    if (now == when && victim) world().DestroyImmediate(*victim);
  }
  void OnPointerEnter(const PointerEventData&) override { Maybe(GoIn::Enter); }
  void OnPointerUp(const PointerEventData&) override { Maybe(GoIn::Up); }
  void OnPointerExit(const PointerEventData&) override { Maybe(GoIn::Exit); }
  void OnPointerClick(const PointerEventData&) override { Maybe(GoIn::Click); }
};

}  // namespace

// A pointer handler may remove its own control, or the control under the finger, at once; the
// event system goes on with what is left.
TEST(UiEvents, APointerHandlerMayRemoveAControlAtOnce) {
  struct Case {
    const char* name;
    GoIn when;
    bool victimIsIcon;  // the icon under the finger; otherwise the handler's own panel
  };
  for (Case k : {Case{"enter removes the icon the finger went down on", GoIn::Enter, true},
                 Case{"click removes its own panel", GoIn::Click, false},
                 Case{"up removes the icon under the finger", GoIn::Up, true},
                 Case{"exit removes its own panel", GoIn::Exit, false}}) {
    SCOPED_TRACE(k.name);
    UiWorld ui(800, 600, {800, 600});
    GameObject& panel = ui.Control("panel", {400, 400});
    panel.AddComponent<Image>();
    GameObject& icon = ui.Control("icon", {100, 100}, {}, &panel);
    icon.AddComponent<Image>();
    auto& remover = panel.AddComponent<Remover>();
    remover.when = k.when;
    remover.victim = k.victimIsIcon ? &icon : &panel;
    Ref<GameObject> victim = remover.victim;
    ui.input->FeedTouchDown(1, {400, 300});  // on the icon, inside the panel
    ui.Frame();
    ui.input->FeedTouchUp(1, {400, 300});
    ui.Frame();
    ui.Frame();
    EXPECT_FALSE(victim);
  }
}
