#pragma once
// The game's sounds, synthesized by our own code (no sound files). Each call gives a fresh
// clip that is synthesised when it is first played (a headless run never makes it); get them
// once when a scene or template is made and share the pointer.
#include "engine/audio/audio_clip.h"

namespace content::sounds {

// Hit thumps of a projectile striking the target; variants 0..kHitThumpVariants-1 differ in
// pitch and body so that a run of hits does not sound like one sample.
inline constexpr int kHitThumpVariants = 4;
engine::AudioClipPtr HitThump(int variant);
engine::AudioClipPtr CoinChime();
engine::AudioClipPtr PistolShot();
engine::AudioClipPtr RifleShot();
engine::AudioClipPtr ShotgunShot();
engine::AudioClipPtr BowTwang();
engine::AudioClipPtr FireWhoosh();
engine::AudioClipPtr LightningCrack();
engine::AudioClipPtr Explosion();
// Eight bars that loop without a seam (set the source to loop).
engine::AudioClipPtr MusicLoop();

}  // namespace content::sounds
