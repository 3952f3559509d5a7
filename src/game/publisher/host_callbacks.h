#pragma once
// The kinds of callback a host command can leave with the message receiver.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "game/publisher/ChannelObj.h"

namespace game {

using BoolCallback = std::function<void(bool)>;
using TextCallback = std::function<void(const std::string&)>;
using PathsCallback = std::function<void(const std::vector<std::string>&)>;
// An empty sprite stands for "no readable image".
using ImageCallback = std::function<void(const engine::Sprite&)>;
using ChannelCallback = std::function<void(const ChannelObj&)>;

}  // namespace game
