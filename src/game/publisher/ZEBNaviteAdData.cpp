/*
 * Turns the host's JSON into a ZEBNaviteAdData, and a record back into text for the log. The
 * member Read parses the text, then fills the record through the free Read overloads, which skip
 * absent keys and throw BadField on a wrong type. A single catch turns a throw into an empty
 * result with a reason, and FromJson adds the log line. Writing uses ordered_json because it keeps
 * the keys in the order they are listed.
 */
#include "game/publisher/ZEBNaviteAdData.h"

#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace game {
namespace {

using Json = nlohmann::json;
using Ordered = nlohmann::ordered_json;

// A wrong type is reported with the path of the key, e.g. adList[0].creativeType.
struct BadField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Treats a missing key and an explicit null alike, so the caller keeps the field's default. The
// pointer leads into `j` and is valid only as long as `j` lives.
const Json* Field(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return nullptr;
  return &*it;
}

// `where` already ends in its dot: "config." and "isTest" give the reason "config.isTest" is no
// boolean.
[[noreturn]] void Refuse(const std::string& where, const char* key, const char* wanted) {
  throw BadField("\"" + where + key + "\" is no " + wanted);
}

// The type of `out` picks the overload, so changing a field's type in the record also changes what
// the JSON must hold.
void Read(const Json& j, const std::string& where, const char* key, std::string& out) {
  const Json* v = Field(j, key);
  if (!v) return;
  if (!v->is_string()) Refuse(where, key, "string");
  out = v->get<std::string>();
}

void Read(const Json& j, const std::string& where, const char* key, bool& out) {
  const Json* v = Field(j, key);
  if (!v) return;
  if (!v->is_boolean()) Refuse(where, key, "boolean");
  out = v->get<bool>();
}

void Read(const Json& j, const std::string& where, const char* key, int& out) {
  const Json* v = Field(j, key);
  if (!v) return;
  // A number written with a fraction is refused even when it is whole: 2 passes, 2.0 does not.
  if (!v->is_number_integer()) Refuse(where, key, "integer");
  // The parser holds non-negative integers as unsigned and negative ones as signed, so each is
  // compared in its own type before narrowing. 2147483647 passes and 2147483648 is refused; read
  // as int64_t first, a value above that type's range could turn negative and slip through.
  if (v->is_number_unsigned() ? v->get<uint64_t>() > INT32_MAX
                              : (v->get<int64_t>() < INT32_MIN || v->get<int64_t>() > INT32_MAX))
    Refuse(where, key, "integer in range");
  out = static_cast<int>(v->get<int64_t>());
}

void Read(const Json& j, const std::string& where, const char* key, std::vector<std::string>& out) {
  const Json* v = Field(j, key);
  if (!v) return;
  if (!v->is_array()) Refuse(where, key, "list");
  for (const Json& e : *v) {
    // A null inside the list is refused, unlike a null in place of the list, which leaves `out`
    // empty.
    if (!e.is_string()) Refuse(where, key, "list of strings");
    out.push_back(e.get<std::string>());
  }
}

// Null means the key is absent and the caller keeps the default part; an empty list in its place
// is refused, as it is no object.
const Json* Object(const Json& j, const std::string& where, const char* key) {
  const Json* v = Field(j, key);
  if (v && !v->is_object()) Refuse(where, key, "object");
  return v;
}

// The first wrong field throws out of here, so a partly filled item never reaches adList.
ZEBNaviteAdItem ReadItem(const Json& j, const std::string& where) {
  ZEBNaviteAdItem item;
  Read(j, where, "adId", item.adId);
  Read(j, where, "title", item.title);
  Read(j, where, "desc", item.desc);
  Read(j, where, "source", item.source);
  Read(j, where, "icon", item.icon);
  Read(j, where, "imgUrlList", item.imgUrlList);
  Read(j, where, "videoUrlList", item.videoUrlList);
  Read(j, where, "videoRatio", item.videoRatio);
  Read(j, where, "logoUrl", item.logoUrl);
  Read(j, where, "clickBtnTxt", item.clickBtnTxt);
  Read(j, where, "creativeType", item.creativeType);
  Read(j, where, "interactionType", item.interactionType);
  return item;
}

ZEBADConfig ReadConfig(const Json& j) {
  ZEBADConfig c;
  const std::string where = "config.";
  Read(j, where, "closeBgBtn", c.closeBgBtn);
  Read(j, where, "isTest", c.isTest);
  Read(j, where, "isTextBtn", c.isTextBtn);
  Read(j, where, "closeBtnWidth", c.closeBtnWidth);
  Read(j, where, "closeBtnHeight", c.closeBtnHeight);
  Read(j, where, "closePosX", c.closePosX);
  Read(j, where, "closePosY", c.closePosY);
  return c;
}

ZEBIconAd ReadIcon(const Json& j) {
  ZEBIconAd icon;
  const std::string where = "icon.";
  Read(j, where, "type", icon.type);
  Read(j, where, "horizontal", icon.horizontal);
  Read(j, where, "vertical", icon.vertical);
  Read(j, where, "horizontal_num", icon.horizontal_num);
  Read(j, where, "vertical_num", icon.vertical_num);
  return icon;
}

// The braces hold pairs of name and value, which the library turns into an object. The names
// repeat those in ReadConfig, so a renamed key must change in both.
Ordered ConfigJson(const ZEBADConfig& c) {
  return Ordered{{"closeBgBtn", c.closeBgBtn},       {"isTest", c.isTest},
                 {"isTextBtn", c.isTextBtn},         {"closeBtnWidth", c.closeBtnWidth},
                 {"closeBtnHeight", c.closeBtnHeight}, {"closePosX", c.closePosX},
                 {"closePosY", c.closePosY}};
}

// Must list the same keys as ReadItem, or the log would show a different record from the one that
// was read.
Ordered ItemJson(const ZEBNaviteAdItem& i) {
  return Ordered{{"adId", i.adId},
                 {"title", i.title},
                 {"desc", i.desc},
                 {"source", i.source},
                 {"icon", i.icon},
                 {"imgUrlList", i.imgUrlList},
                 {"videoUrlList", i.videoUrlList},
                 {"videoRatio", i.videoRatio},
                 {"logoUrl", i.logoUrl},
                 {"clickBtnTxt", i.clickBtnTxt},
                 {"creativeType", i.creativeType},
                 {"interactionType", i.interactionType}};
}

}  // namespace

std::optional<ZEBNaviteAdData> ZEBNaviteAdData::Read(std::string_view text, std::string& why) {
  // The last argument turns parse exceptions off, so malformed text comes back as a discarded
  // value and is handled by the test below.
  const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "the text is no JSON object";
    return std::nullopt;
  }
  try {
    ZEBNaviteAdData data;
    if (const Json* list = Field(j, "adList")) {
      if (!list->is_array()) Refuse("", "adList", "list");
      for (size_t i = 0; i < list->size(); ++i) {
        const std::string where = "adList[" + std::to_string(i) + "].";
        // An item that is no object is named by its index alone, such as adList[1], hence the
        // empty key and no dot; a wrong title in it is reported as adList[1].title.
        if (!(*list)[i].is_object()) Refuse("adList[" + std::to_string(i) + "]", "", "object");
        data.adList.push_back(ReadItem((*list)[i], where));
      }
    }
    // The qualifier is needed: inside this member the plain name finds the class's own Read, which
    // hides the free overloads.
    game::Read(j, "", "code", data.code);
    if (const Json* c = Object(j, "", "config")) data.config = ReadConfig(*c);
    if (const Json* i = Object(j, "", "icon")) data.icon = ReadIcon(*i);
    return data;
  } catch (const std::exception& e) {  // BadField, and json's own errors on strange input
    why = e.what();
    return std::nullopt;
  }
}

std::optional<ZEBNaviteAdData> ZEBNaviteAdData::FromJson(std::string_view text) {
  std::string why;
  auto data = Read(text, why);
  if (!data) engine::Log::Error("native advert record refused: ", why);
  return data;
}

// A plain dump is enough here, since the config holds only numbers and booleans and so no text
// with broken UTF-8.
std::string ZEBNaviteAdData::ToJson(const ZEBADConfig& config) { return ConfigJson(config).dump(); }

std::string ZEBNaviteAdData::ToJson() const {
  Ordered list = Ordered::array();
  for (const ZEBNaviteAdItem& item : adList) list.push_back(ItemJson(item));
  const Ordered icons{{"type", icon.type},
                      {"horizontal", icon.horizontal},
                      {"vertical", icon.vertical},
                      {"horizontal_num", icon.horizontal_num},
                      {"vertical_num", icon.vertical_num}};
  const Ordered all{{"adList", list}, {"code", code}, {"config", ConfigJson(config)}, {"icon", icons}};
  // Replace, not throw, on broken UTF-8 in a text: the line is for the log only.
  return all.dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

}  // namespace game
