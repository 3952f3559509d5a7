#pragma once
// The whole native advert message, read from the host's JSON by field name. A missing key (or a
// null) leaves its field empty; a value of the wrong type refuses the whole record with a log
// line that names the key, so that a half-read advert is never shown.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/publisher/ZEBADConfig.h"
#include "game/publisher/ZEBIconAd.h"
#include "game/publisher/ZEBNaviteAdItem.h"

namespace game {

struct ZEBNaviteAdData {
  std::vector<ZEBNaviteAdItem> adList;
  int code = 0;
  ZEBADConfig config;
  ZEBIconAd icon;

  // The record in `text`, or nothing (with the reason in the log) when it is no JSON object or
  // a key holds the wrong type. Takes any bytes: the fuzz target calls it directly.
  static std::optional<ZEBNaviteAdData> FromJson(std::string_view text);
  // The same without logging; `why` gets the reason.
  static std::optional<ZEBNaviteAdData> Read(std::string_view text, std::string& why);

  // Compact JSON with the field names in record order, for the log.
  std::string ToJson() const;
  static std::string ToJson(const ZEBADConfig& config);
};

}  // namespace game
