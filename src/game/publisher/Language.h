#pragma once
// The two languages of the publisher's screens.
#include <string_view>

namespace game {

enum class Language { English = 0, Chinese = 1 };

// The member name ("English", "Chinese").
constexpr std::string_view NameOf(Language language) {
  return language == Language::Chinese ? "Chinese" : "English";
}

}  // namespace game
