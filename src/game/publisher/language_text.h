#pragma once
// The text of a language, with the line breaks the scene texts write as "*" or as backslash and n.
#include <string>
#include <string_view>

#include "game/publisher/Language.h"

namespace game {

std::string LanguageText(Language language, std::string_view chinese, std::string_view english);

}  // namespace game
