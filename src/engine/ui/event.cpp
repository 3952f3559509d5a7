/*
 * Builds the message argument stored with a bound listener and delivers messages to listener
 * targets, for UiEvent::Invoke.
 */
#include "engine/ui/event.h"

namespace engine::event_detail {

MessageArg ToMessageArg(const BoundListener& l) {
  // Dynamic also comes out empty here, because Invoke takes that mode's value from DynamicArg.
  if (l.mode != BoundArgument::Fixed) return {};
  return std::visit(
      [](const auto& v) -> MessageArg {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return {};
        else if constexpr (std::is_same_v<V, std::string>)
          return MessageArg{std::string_view(v)};
        else if constexpr (std::is_same_v<V, Ref<GameObject>>)
          return MessageArg{v.get()};
        else
          return MessageArg{v};
      },
      l.fixed);
}

// True says the target exists, not that it has a method of that name.
bool Deliver(const BoundListener& l, const MessageArg& arg) {
  Object* target = l.target.GetObject();
  if (!target) return false;
  if (auto* c = dynamic_cast<Component*>(target)) {
    c->OnMessage(l.method, arg);
    return true;
  }
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    go->SendMessage(l.method, arg);
    return true;
  }
  return false;
}

}  // namespace engine::event_detail
