// Writes a seeded soak script for `arena --headless --dev --scene game`: random touches and
// drags on the play area, taps on the weapon bar (weapon choices, unlocks, auto-fire, pages,
// tabs), the developer's unlock-all, now and then a round in the menu (shop, buying, selecting)
// and back, and host answers, until SECONDS of game time have passed. Every command is a tap or
// a wait, never a click by name: a control that is not there at that moment takes the touch as
// the scene would, so the script never fails on a state it could not foresee. The controls'
// places come from the real scenes, built here at the arena's default screen size.
//
//   soak_script SEED SECONDS > soak.txt
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "content/registry.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/arena/WeaponItem.h"
#include "game/arena/gameManage.h"
#include "game/controls/btncontrol.h"

namespace {

struct Target {
  std::string name;
  float x, y;  // 0..1 across the screen, top left 0,0
};

// Controls that leave the game or its two scenes, or wipe the progress the soak accounts for.
bool Avoided(const std::string& name) {
  for (const char* word : {"Exit", "Quit", "Reset", "Delete", "Clear", "Erase", "Privacy"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

// Every button of the scene (and the weapon bar's own press handlers) with a place on the
// screen, shown or not.
std::vector<Target> Buttons(engine::World& world) {
  std::vector<Target> out;
  const auto& screen = world.screen();
  std::vector<engine::GameObject*> objects;
  for (engine::Button* button : world.FindObjectsOfType<engine::Button>(true)) objects.push_back(&button->gameObject());
  for (game::btncontrol* press : world.FindObjectsOfType<game::btncontrol>(true)) objects.push_back(&press->gameObject());
  for (engine::GameObject* found : objects) {
    engine::GameObject& object = *found;
    std::string name = object.name();
    if (engine::Transform* parent = object.transform().parent()) name = parent->gameObject().name() + "/" + name;
    engine::UiPlacement placement;
    if (Avoided(name) || !engine::RectTransform::Locate(object.transform(), placement)) continue;
    const engine::UiRect r = placement.screenRect();
    const engine::Vec2 c = r.center();
    if (r.empty() || c.x < 0 || c.y < 0 || c.x >= screen.width || c.y >= screen.height) continue;
    out.push_back({name, c.x / static_cast<float>(screen.width), c.y / static_cast<float>(screen.height)});
  }
  return out;
}

std::string Tail(const std::string& name) { return name.substr(name.find('/') + 1); }

// The buttons by kind ("btnAtkObj", "tabGun", ...), each once.
using Kinds = std::map<std::string, std::vector<Target>>;
Kinds ByKind(const std::vector<Target>& targets) {
  Kinds kinds;
  std::map<std::string, bool> seen;
  for (const Target& t : targets) {
    if (seen[t.name]) continue;
    seen[t.name] = true;
    kinds[Tail(t.name)].push_back(t);
  }
  return kinds;
}

// The selector tab that lists each attack object, by the name of its button ("weapon K").
std::map<std::string, std::string> gWeaponTabs;
// The page of its tab it is on (twelve a page).
std::map<std::string, int> gWeaponPages;

std::vector<Target> SceneButtons(const char* scene, bool openSelector) {
  engine::World world;
  content::ContentOptions::Of(world).dev = true;
  content::RegisterAll(world);
  engine::EventSystem::Install(world);
  world.scenes().LoadSceneNow(scene);
  world.RunFrames(2, 1.0f / 60);
  std::vector<Target> out = Buttons(world);
  if (!openSelector) return out;
  // The weapon bar's buttons are placed once its selector is open.
  engine::GameObject* manager = world.FindWithTag("gameManage");
  auto* play = manager ? manager->GetComponent<game::gameManage>() : nullptr;
  if (!play) return out;
  static constexpr const char* kTabs[] = {"tabWeapon", "tabGun", "tabItem", "tabSpecial"};
  for (size_t k = 0; k < play->atkObj.size(); ++k)
    if (auto* item = play->atkObj[k] ? play->atkObj[k]->GetComponent<game::WeaponItem>() : nullptr)
    {
      const std::string button = "weapon " + std::to_string(k);
      const auto category = static_cast<size_t>(item->Category) & 3;
      gWeaponTabs[button] = std::string("WeaponsSelector/") + kTabs[category];
      engine::GameObject* list = category < play->WeaponCategories.size() ? play->WeaponCategories[category].get() : nullptr;
      engine::Transform* placed = list ? list->transform().Find(button) : nullptr;
      gWeaponPages[button] = placed ? placed->GetSiblingIndex() / 12 : 0;
    }
  play->ShowWeaponsSelector(nullptr);
  world.RunFrames(1, 1.0f / 60);
  std::vector<Target> bar = Buttons(world);
  out.insert(out.end(), bar.begin(), bar.end());
  return out;
}

class Writer {
 public:
  Writer(unsigned seed, double seconds) : random_(seed), seconds_(seconds) {
    game_ = ByKind(SceneButtons("game", true));
    menu_ = ByKind(SceneButtons("charSelect", false));
    // The developer's unlock of everything comes now and then, on its own.
    unlockAll_ = game_["BuyAllItems"];
    game_.erase("BuyAllItems");
  }

  void Write() {
    std::printf("# soak script: seed %u, %.0f s of game time\n", seed_, seconds_);
    while (time_ < seconds_) {
      const int pick = Int(0, 99);
      if (pick < 45) Touch();
      else if (pick < 70) TapOne(game_);
      else if (pick < 85) ChooseWeapon();
      else if (pick < 88) MenuRound();
      else if (pick < 90) std::printf("host callMsg ok\n");
      else if (pick < 91 && Int(0, 9) == 0 && !unlockAll_.empty()) TapAt(unlockAll_.front());
      else Wait(Real(0.5, 3.0));
    }
    std::printf("quit\n");
  }

 private:
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  float Real(double lo, double hi) { return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(random_)); }

  void Wait(float s) {
    std::printf("wait %.3f\n", s);
    time_ += s;
  }
  void Tap(float x, float y) {
    std::printf("tap %.4f %.4f\n", x, y);
    time_ += 2.0 / 60;  // a tap takes two frames
  }
  // A button of a kind picked at random (every kind as likely), then one of that kind.
  void TapOne(const Kinds& kinds) {
    if (kinds.empty()) return;
    auto kind = kinds.begin();
    std::advance(kind, Int(0, static_cast<int>(kinds.size()) - 1));
    const auto& targets = kind->second;
    TapAt(targets[static_cast<size_t>(Int(0, static_cast<int>(targets.size()) - 1))]);
    if (Int(0, 3) == 0) Wait(Real(0.05, 1.0));
  }
  void TapAt(const Target& t) {
    std::printf("# %s\n", t.name.c_str());
    Tap(t.x, t.y);
  }

  // A tap, a held press or a drag on the play area (where the weapons are used).
  void Touch() {
    const float x = Real(0.1, 0.9), y = Real(0.3, 0.92);
    switch (Int(0, 2)) {
      case 0: Tap(x, y); break;
      case 1:
        std::printf("down %.4f %.4f\n", x, y);
        Wait(Real(0.1, 2.5));
        std::printf("up %.4f %.4f\n", x, y);
        break;
      default: {
        std::printf("down %.4f %.4f\n", x, y);
        for (int n = Int(2, 8); n > 0; --n) {
          std::printf("move %.4f %.4f\n", Real(0.05, 0.95), Real(0.25, 0.95));
          Wait(Real(0.02, 0.2));
        }
        std::printf("up %.4f %.4f\n", Real(0.05, 0.95), Real(0.25, 0.95));
      }
    }
    Wait(Real(0.02, 0.6));
  }

  // The selector opened, the weapon's tab, the weapon, now and then its auto-fire, then play.
  void ChooseWeapon() {
    const auto& weapons = game_["btnAtkObj"];
    if (weapons.empty()) return;
    const Target& weapon = weapons[static_cast<size_t>(Int(0, static_cast<int>(weapons.size()) - 1))];
    const std::string button = weapon.name.substr(0, weapon.name.find('/'));
    TapNamed(game_, "HUD/btnShowWeapons");
    TapNamed(game_, gWeaponTabs[button]);
    for (int n = 0; n < 3; ++n) TapNamed(game_, "WeaponsSelector/PrevButton");  // its first page
    for (int n = 0; n < gWeaponPages[button]; ++n) TapNamed(game_, "WeaponsSelector/NextButton");
    if (Int(0, 2) == 0) TapNamed(game_, button + "/btnUnlock");
    TapAt(weapon);
    if (Int(0, 1) == 0) TapNamed(game_, button + "/btnAutoFire");
    for (int n = Int(1, 4); n > 0; --n) Touch();
  }

  // To the menu, a few of its controls, and back to play.
  void MenuRound() {
    TapNamed(game_, "HUD/btnMenu");
    Wait(0.5f);
    for (int n = Int(1, 8); n > 0; --n) TapOne(menu_);
    for (const char* back : {"Settings/btnBack", "CharSelect/btnBack", "noMoneyUI/btnClose", "RateWindow/btnRateLater"})
      TapNamed(menu_, back);
    TapNamed(menu_, "Menu/btnPlay");
    Wait(0.5f);
  }
  void TapNamed(const Kinds& kinds, const std::string& name) {
    for (const auto& [kind, targets] : kinds)
      for (const Target& t : targets)
        if (t.name == name) {
          TapAt(t);
          Wait(0.1f);
          return;
        }
  }

  std::mt19937 random_;
  unsigned seed_ = 0;
  double seconds_;
  double time_ = 0;
  Kinds game_, menu_;
  std::vector<Target> unlockAll_;

 public:
  void SetSeed(unsigned s) { seed_ = s; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: soak_script SEED SECONDS > soak.txt\n");
    return 2;
  }
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  const auto seed = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
  Writer writer(seed, std::atof(argv[2]));
  writer.SetSeed(seed);
  writer.Write();
  return 0;
}
