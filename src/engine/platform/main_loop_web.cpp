// The loop's frames are separated by the browser's own: the program is built with ASYNCIFY, so
// that a wait here unwinds to the browser and comes back to the same place in the loop.
#include <emscripten.h>

#include "engine/platform/main_loop.h"

namespace {

constexpr long kHeadlessFramesPerBreath = 30;

EM_JS(int, arena_in_page, (), { return typeof requestAnimationFrame === 'function' ? 1 : 0; });

// The page counts the frames and times the first one.
EM_JS(void, arena_frame_done, (), {
  if (Module.arenaFrame) Module.arenaFrame();
});

EM_ASYNC_JS(void, arena_wait_for_animation_frame, (), {
  await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});

}  // namespace

namespace engine {

void BetweenFrames(bool window, long frame) {
  static const bool inPage = arena_in_page() != 0;
  if (!inPage) return;
  arena_frame_done();
  if (window) arena_wait_for_animation_frame();
  else if (frame % kHeadlessFramesPerBreath == 0) emscripten_sleep(0);
}

}  // namespace engine
