#pragma once
// Sounds of things breaking and of the effect guns, synthesized like the rest of the game's
// sounds (no sound files). Each call builds a fresh clip; build them once per scene.
#include "engine/audio/audio_clip.h"

namespace content::sounds {

engine::AudioClipPtr MelonSplat();     // a wet burst
engine::AudioClipPtr GlassShatter();   // a bright crash with tinkling shards
engine::AudioClipPtr WoodCrack();      // a dry snap and the planks falling
engine::AudioClipPtr MagicZap();       // the effect guns' launch: a rising shimmer
engine::AudioClipPtr EnergyImpact();   // an effect bullet's impact: a soft boom with a fizz

}  // namespace content::sounds
