/*
 * Opens an SDL2 window with an OpenGL ES 3.0 context and owns both until the Window is destroyed.
 * Open works in stages (video subsystem, attributes, window, context), and a failure at any stage
 * fills the error text, undoes the earlier stages and returns null. The remaining methods are thin
 * calls on the window handle kept from Open.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/render/leak_check.h"

namespace engine {

namespace {

SDL_GLContext CreateContext(SDL_Window* w) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  return SDL_GL_CreateContext(w);
}

}  // namespace

// Each failure path reads SDL_GetError before it cleans up, because a later SDL call may replace
// the message.
std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error) {
  IgnoreLibraryLeaks driverStartUp;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  // SDL reads these attributes while creating the window and the context, so they must be set
  // before SDL_CreateWindow; set later, they would not shape the window's pixel format.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // A requested size of zero or less becomes 1, so 0 x 600 opens as 1 x 600.
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, width),
                                   std::max(1, height), flags);
  if (!w) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext ctx = CreateContext(w);
  if (!ctx) {
    error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(w, ctx);
  std::unique_ptr<Window> out(new Window(w, ctx));
  Log::Info("Window: ", out->width(), "x", out->height(), " on ", out->driver());
  return out;
}

// The video subsystem (and with it the GL driver) stays loaded for the rest of the process:
// windows opened again later start at once, and the driver's own start-up memory is not thrown
// away with the library.
Window::~Window() {
  // The context goes before the window it was created for.
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(window_);
}

// Asks for the drawable size, not the window size: with high-DPI allowed the two can differ, and a
// viewport needs pixels.
int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }
void Window::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

std::string Window::driver() const {
  // SDL returns null when no video driver is initialised, and a std::string must not be built from
  // null.
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

}  // namespace engine
