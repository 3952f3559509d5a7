/*
 * Implements the between-frames hook as a no-op that ignores both arguments.
 */
#include "engine/platform/main_loop.h"

namespace engine {

void BetweenFrames(bool, long) {}

}  // namespace engine
