#include "game/publisher/language_text.h"

namespace game {

std::string LanguageText(Language language, std::string_view chinese, std::string_view english) {
  std::string_view source = language == Language::Chinese ? chinese : english;
  std::string out;
  out.reserve(source.size());
  // Backslash-n pairs first, then asterisks, both into real line breaks.
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\\' && i + 1 < source.size() && source[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += source[i];
    }
  }
  for (char& c : out)
    if (c == '*') c = '\n';
  return out;
}

}  // namespace game
