// The store crash test's child: plays the real scenes headless on a store file and writes
// progress the way the game does: coins won and saved on the play scene's timer and on leaving
// it, items and parts bought in the menu (coins, ownership and selection in one batch), items
// selected. After every action it prints the store as the game holds it in memory, and after
// every acknowledged Flush an "ack" line: whatever the parent finds on the disk after killing
// it must be one of those states, never older than the last acknowledged one.
//
//   store_crash_child STORE SEED ACTIONS
//
// Output, one line each, flushed at once: first "prices key=price;..." (what each item and part
// costs, by its ownership key), then "state N key=value;key=value;..." and "ack N". The disk may
// also be one write ahead of the last state line: the writer can sync a write before the line
// after the action is out, so the parent checks such a write against the prices.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "content/charselect_scene.h"
#include "content/game_scene.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "game/arena/gameManage.h"
#include "game/arena/stored_keys.h"
#include "game/menu/ShopItem.h"
#include "game/menu/gameManage_charSelect.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Child {
 public:
  Child(const std::string& store, unsigned seed) : random_(seed) {
    world_.screen() = {1280, 720};
    world_.SetSettings(std::make_unique<engine::Settings>(store));
    content::RegisterCharSelectScene(world_, 2);
    content::RegisterGameScene(world_, 3);
    world_.scenes().LoadSceneNow("charSelect");
    world_.RunFrames(2, kFrame);
  }

  void Run(int actions) {
    ReportPrices();
    Report();
    for (int n = 0; n < actions; ++n) {
      Act();
      Report();
      if (Pick(3) == 0 && world_.settings().Flush()) Acknowledge();
    }
    if (world_.settings().Flush()) Acknowledge();
  }

 private:
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  game::gameManage* Play() { return Manager<game::gameManage>(); }
  game::gameManage_charSelect* Menu() { return Manager<game::gameManage_charSelect>(); }
  template <class T>
  T* Manager() {
    engine::GameObject* object = world_.FindWithTag("gameManage");
    return object ? object->GetComponent<T>() : nullptr;
  }

  void Act() {
    if (game::gameManage* play = Play()) {
      PlayAction(*play);
    } else if (game::gameManage_charSelect* menu = Menu()) {
      MenuAction(*menu);
    }
  }

  // Coins won (saved on the timer, shortened so that many saves fall into a short run), or back
  // to the menu (which saves the coins on the way).
  void PlayAction(game::gameManage& play) {
    play.saveCD = 0.2f;
    if (Pick(4) == 0) {
      play.btnCharSelect();
      world_.RunFrames(2, kFrame);
      return;
    }
    play.coinAdd(1 + Pick(60));
    world_.RunFrames(1 + Pick(30), kFrame);
  }

  // Browse, buy or select an item, buy a part, or go and play.
  void MenuAction(game::gameManage_charSelect& menu) {
    switch (Pick(6)) {
      case 0: menu.SelectShopItems(Pick(3)); break;
      case 1:
        for (int n = Pick(4); n >= 0; --n) menu.NextButton();
        break;
      case 2: menu.BuyButton(); break;
      case 3: menu.SelectButton(); break;
      case 4:
        for (int n = Pick(4); n >= 0; --n) menu.btnNext();
        menu.btnBuy();
        break;
      default: menu.btnPlay(); break;
    }
    world_.RunFrames(2, kFrame);
  }

  void ReportPrices() {
    std::string line = "prices ";
    if (game::gameManage_charSelect* menu = Menu()) {
      for (size_t t = 0; t < menu->ShopItemsTypes.size(); ++t) {
        engine::Transform* group = menu->ShopItemsTypes[t].get();
        for (int i = 0; group && i < group->childCount(); ++i)
          if (auto* item = group->GetChild(i)->gameObject().GetComponent<game::ShopItem>())
            line += game::keys::OwnedItem(static_cast<int>(t), i) + "=" + std::to_string(item->Price) + ";";
      }
      for (size_t n = 0; n < menu->pieceCount.size(); ++n)
        line += game::keys::OwnedPart(static_cast<int>(n)) + "=" + std::to_string(menu->pieceCount[n]) + ";";
    }
    Emit(line);
  }

  void Report() {
    std::string line = "state " + std::to_string(++states_) + " ";
    for (const engine::Settings::Entry& e : world_.settings().All())
      line += e.key + "=" + (e.isText ? "t:" + e.textValue : std::to_string(e.intValue)) + ";";
    Emit(line);
  }
  void Acknowledge() { Emit("ack " + std::to_string(states_)); }
  static void Emit(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
  }

  engine::World world_;
  std::mt19937 random_;
  int states_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: store_crash_child STORE SEED ACTIONS\n");
    return 2;
  }
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  Child(argv[1], static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))).Run(std::atoi(argv[3]));
  return 0;
}
