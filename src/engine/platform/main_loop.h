#pragma once
// Where the main loop gives the platform its turn between frames. On the desktop the loop
// simply goes on (vsync paces window runs). A page must hand control back to the browser
// between frames: the web build waits there for the browser's next animation frame (window
// runs) or lets the page breathe now and then (headless runs in a page), and goes straight on
// under node, which has nothing to draw.
namespace engine {

void BetweenFrames(bool window, long frame);

}  // namespace engine
