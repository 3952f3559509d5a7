// coin-flight: the play scene's flying coins alone, without physics, so that the engine's cost
// per coin and step can be told apart from the flight's arithmetic. About 860 coins in flight at
// once, as in arena-stress at K=50 (ten new ones a step, 1.5 s each): once with the game's coin
// behaviour on the engine (copies of the bare "FX/coin" resource of bare_coin.h: each a root
// object, its behaviour and a spinning child), once as plain structs with the same math. Prints
// nanoseconds per coin step of each and their ratio.
#include <cstdio>
#include <vector>

#include "app/bench/bare_coin.h"
#include "app/bench/bench.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace {

using engine::Quat;
using engine::Vec3;

constexpr int kSteps = 3600;
constexpr float kStep = 1.0f / 60;
constexpr int kLifeSteps = 90;  // 1.5 s
constexpr Vec3 kSpawn{0, 1.3f, 0};
constexpr Vec3 kCoinPoint{0, 5, 0};
constexpr uint64_t kSeed = 0xc01f;

// Ten coins on most steps, nine on the others: about 860 in flight.
int NewCoins(int step) { return step % 5 < 3 ? 10 : 9; }

struct Timing {
  double cpuSeconds = 0;
  long coinSteps = 0;
  double NsPerCoinStep() const { return coinSteps > 0 ? cpuSeconds * 1e9 / static_cast<double>(coinSteps) : 0; }
};

Timing EngineCoins() {
  engine::World world(engine::WorldOptions{kSeed, kStep, ""});
  bench::RegisterBareCoin(world);
  {
    engine::World::BuildScope scope(world);
    engine::GameObject& point = world.CreateObject("coinPoint");
    point.SetTag("coinPoint");
    point.transform().SetPosition(kCoinPoint);
  }
  const engine::GameObject* coin = world.LoadResource("FX/coin");
  Timing t;
  double start = bench::ThreadCpuSeconds();
  for (int step = 0; step < kSteps; ++step) {
    for (int i = 0; i < NewCoins(step); ++i) world.Instantiate(*coin, kSpawn, Quat::Identity());
    world.Step(kStep);
    t.coinSteps += static_cast<long>(world.liveObjectCount() / 2);  // a root and a child each
  }
  t.cpuSeconds = bench::ThreadCpuSeconds() - start;
  return t;
}

// The same flight on plain structs: turn towards the point, move along the forward axis, spin.
Timing PlainCoins() {
  struct Coin {
    Vec3 position;
    Quat rotation;
    Quat spin;
    int until;
  };
  engine::Random rng(kSeed);
  std::vector<Coin> coins;
  coins.reserve(2048);
  const Quat spinStep = Quat::AngleAxis(1500 * kStep, Vec3::Up());
  Timing t;
  double start = bench::ThreadCpuSeconds();
  for (int step = 0; step < kSteps; ++step) {
    for (int i = 0; i < NewCoins(step); ++i) {
      Vec3 e{float(rng.Range(0, 360)), float(rng.Range(0, 360)), float(rng.Range(0, 360))};
      coins.push_back({kSpawn, Quat::Euler(e), Quat::Identity(), step + kLifeSteps});
    }
    for (Coin& c : coins) {
      c.spin = c.spin * spinStep;  // first, as the game's coin does
      Vec3 to = kCoinPoint - c.position;
      if (to.SqrLength() > 1e-12f) c.rotation = engine::Slerp(c.rotation, Quat::LookRotation(to), 7 * kStep);
      c.position += c.rotation * Vec3{0, 0, 5 * kStep};
    }
    t.coinSteps += static_cast<long>(coins.size());
    std::erase_if(coins, [step](const Coin& c) { return c.until <= step + 1; });
  }
  t.cpuSeconds = bench::ThreadCpuSeconds() - start;
  return t;
}

int CoinFlight(const bench::Args&) {
  // The fastest of three runs of each, in turn.
  Timing engineSide, plainSide;
  for (int round = 0; round < 3; ++round) {
    Timing e = EngineCoins(), p = PlainCoins();
    if (round == 0 || e.NsPerCoinStep() < engineSide.NsPerCoinStep()) engineSide = e;
    if (round == 0 || p.NsPerCoinStep() < plainSide.NsPerCoinStep()) plainSide = p;
  }
  std::printf("bench=coin-flight steps=%d coin_steps=%ld ns_per_coin_step=%.1f plain_ns_per_coin_step=%.1f ratio=%.2f\n",
              kSteps, engineSide.coinSteps, engineSide.NsPerCoinStep(), plainSide.NsPerCoinStep(),
              plainSide.NsPerCoinStep() > 0 ? engineSide.NsPerCoinStep() / plainSide.NsPerCoinStep() : 0.0);
  return 0;
}

const bench::Registrar kCoinFlight("coin-flight", CoinFlight);

}  // namespace
