/*
 * Answers host commands on the desktop from tables keyed by method name. A command is looked up
 * among the videos, then the computed answers, then the fixed replies, and the first match wins.
 * Replies go back through the world's Host. A video instead builds a temporary canvas with a
 * countdown behaviour, which posts its reply later, from Update or from the close button,
 * whichever comes first.
 */
#include "engine/platform/desktop_host.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

// The stand-in's countdown: posts the watched reply when it runs out, the closed one when the
// close button is pressed first. Either way it removes its whole stand-in.
class VideoStandIn : public Behaviour<VideoStandIn> {
 public:
  float remaining = 0;
  HostVideo video;
  Ref<Text> countdown;
  void VisitRefs(RefVisitor& visit) override { visit(countdown); }

  void Update() {
    if (done_) return;
    remaining -= world().deltaTime();
    if (Text* t = countdown.get()) t->text = "Rewarded video (desktop stand-in)\n" + std::to_string(Seconds()) + " s";
    if (remaining <= 0) Finish(video.watched);
  }
  void Close() {
    if (!done_) Finish(video.closed);
  }
  // Replaced by a newer video: goes without an answer.
  void Withdraw() {
    // Set before Destroy so that an Update or Close still reaching this object posts nothing.
    done_ = true;
    world().Destroy(gameObject());
  }

 private:
  // Rounds up, so 2.5 shows as 3 and 0.2 as 1; a last step below zero shows 0.
  int Seconds() const { return static_cast<int>(std::ceil(std::max(0.0f, remaining))); }
  void Finish(const HostReply& reply) {
    done_ = true;
    world().host().Post(reply.message, reply.text);
    world().Destroy(gameObject());
  }
  bool done_ = false;
};

// Anchors at the parent's opposite corners with zero offsets make the child fill the parent at any
// size.
GameObject& Stretched(World& world, Transform& parent, std::string name) {
  auto& obj = world.CreateObject(std::move(name), &parent);
  auto& rect = obj.AddComponent<RectTransform>();
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetOffsets({0, 0}, {0, 0});
  return obj;
}

}  // namespace

void DesktopHost::Call(std::string_view method, std::string_view text) {
  if (auto v = videos_.find(method); v != videos_.end()) {
    ShowVideo(method, v->second);
    return;
  }
  if (auto a = answers_.find(method); a != answers_.end()) {
    const HostReply reply = a->second(text);
    world_.host().Post(reply.message, reply.text);
    return;
  }
  if (auto r = replies_.find(method); r != replies_.end()) {
    world_.host().Post(r->second.message, r->second.text);
    return;
  }
  Log::Debug("desktop host: '", method, "' (", text, ") needs no answer");
}

void DesktopHost::ShowVideo(std::string_view method, const HostVideo& video) {
  for (VideoStandIn* shown : world_.FindObjectsOfType<VideoStandIn>()) shown->Withdraw();  // a new video replaces it
  Log::Info("desktop host: showing a stand-in video for '", method, "'");
  World::BuildScope scope(world_);
  auto& root = world_.CreateObject(kStandInName);
  root.AddComponent<RectTransform>();
  root.AddComponent<Canvas>().sortingOrder = 1000;  // over every scene canvas
  auto& scaler = root.AddComponent<CanvasScaler>();
  scaler.referenceResolution = {1280, 720};
  scaler.matchWidthOrHeight = 0.5f;

  auto& shade = Stretched(world_, root.transform(), "screen");
  shade.AddComponent<Image>().color = Color{0.05f, 0.05f, 0.12f, 0.96f};
  auto& label = Stretched(world_, root.transform(), "countdown");
  auto& text = label.AddComponent<Text>();
  text.fontSize = 56;
  text.color = Color::White();
  text.alignment = TextAnchor::MiddleCenter;
  text.raycastTarget = false;

  auto& close = world_.CreateObject(kCloseButtonName, &root.transform());
  auto& rect = close.AddComponent<RectTransform>();
  rect.SetAnchors({1, 1}, {1, 1});
  rect.SetPivot({1, 1});
  // Anchors and pivot all sit on the corner (1, 1), so the 120-unit square spans 30 to 150 units
  // inward from it on each axis.
  rect.SetAnchoredPosition({-30, -30});
  rect.SetSizeDelta({120, 120});
  close.AddComponent<Image>().color = Color{0.85f, 0.2f, 0.2f, 1};
  auto& button = close.AddComponent<Button>();
  auto& cross = Stretched(world_, close.transform(), "Text");
  auto& x = cross.AddComponent<Text>();
  x.text = "X";
  x.fontSize = 64;
  x.color = Color::White();
  x.alignment = TextAnchor::MiddleCenter;
  x.raycastTarget = false;

  auto& standIn = root.AddComponent<VideoStandIn>();
  // `remaining` starts at 0, which would finish the video on the first Update, so it must be set
  // before that runs.
  standIn.remaining = video.seconds;
  // A copy, so registering the method again does not change a video already showing.
  standIn.video = video;
  standIn.countdown = text;
  Ref<VideoStandIn> self(standIn);
  button.onClick.AddListener([self] {
    if (VideoStandIn* s = self.get()) s->Close();
  });
}

}  // namespace engine
