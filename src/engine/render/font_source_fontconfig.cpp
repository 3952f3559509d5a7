// Fonts on the desktop: fontconfig finds the installed files by family.
#include <fontconfig/fontconfig.h>

#include "engine/core/log.h"
#include "engine/render/font_source.h"
#include "engine/render/leak_check.h"

namespace engine {

const char* const kFontSourceHint = "install fonts-dejavu-core and fonts-wqy-microhei";

// A failed start is only logged and the program carries on.
void StartFontSource() {
  // The guard has a name so that it lives until the function returns and spans FcInit; an unnamed
  // temporary would end at once.
  IgnoreLibraryLeaks fontconfigKeepsItsSettings;
  if (!FcInit()) Log::Warning("Text: fontconfig did not start");
}

// Families are tried in order of preference. On false, path and index keep what the caller had in
// them.
bool FindFont(std::initializer_list<const char*> families, char32_t probe, std::string& path, int& index) {
  for (const char* family : families) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern) continue;
    // Both substitutions have to run before FcFontMatch, which expects a pattern already filled in
    // by the configuration and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) continue;
    FcChar8* file = nullptr;
    FcChar8* got = nullptr;
    FcCharSet* chars = nullptr;
    int idx = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
              FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch &&
              FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, probe);
    // fontconfig always answers with something; only take the family we asked for.
    if (ok) {
      std::string wanted = family, have = reinterpret_cast<const char*>(got);
      ok = false;
      // A font can list several family names, for instance one per language, so a match on any of
      // them counts.
      for (int k = 0; FcPatternGetString(match, FC_FAMILY, k, &got) == FcResultMatch; ++k)
        if (wanted == reinterpret_cast<const char*>(got)) ok = true;
    }
    if (ok) {
      FcPatternGetInteger(match, FC_INDEX, 0, &idx);
      // The file string belongs to match, so it is copied before match is destroyed.
      path = reinterpret_cast<const char*>(file);
      index = idx;
    }
    FcPatternDestroy(match);
    if (ok) return true;
  }
  return false;
}

}  // namespace engine
