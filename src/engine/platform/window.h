#pragma once
// The desktop window with its OpenGL ES 3.0 context (SDL2). Works on X11, under Xvfb with Mesa's
// software rasteriser, and without any X server through SDL_VIDEODRIVER=offscreen.
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class Window {
 public:
  // Null with `error` set when there is no display or no GL ES 3.0 context.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size of the drawable area in pixels.
  int width() const;
  int height() const;
  void SwapBuffers();
  void SetCursorVisible(bool visible);
  void SetTitle(const std::string& title);
  SDL_Window* native() const { return window_; }
  // The video driver SDL chose ("x11", "offscreen", ...).
  std::string driver() const;

 private:
  Window(SDL_Window* w, void* context) : window_(w), context_(context) {}
  SDL_Window* window_;
  void* context_;
};

}  // namespace engine
