#pragma once
// Where the text's font files come from: fontconfig on the desktop, the files bundled with the
// page on the web (font_source_bundled.cpp). One of the two is built.
#include <initializer_list>
#include <string>

namespace engine {

// What to do when no font is found, for the log line.
extern const char* const kFontSourceHint;

// Once, before the first FindFont.
void StartFontSource();

// Path and face index of the first font of `families` that has the character `probe`.
bool FindFont(std::initializer_list<const char*> families, char32_t probe, std::string& path, int& index);

}  // namespace engine
