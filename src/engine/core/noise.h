#pragma once
// Smooth two-dimensional gradient noise (Perlin's), for things that should wander without
// looking random from frame to frame: trails, flickers, drifting effects.
namespace engine {

// Perlin noise at (x, y): continuous, about 0..1 (never outside it), 0.5 at every whole-number
// lattice point, the same value for the same input on every run. The pattern repeats every 256
// units along each axis.
float PerlinNoise(float x, float y);

}  // namespace engine
