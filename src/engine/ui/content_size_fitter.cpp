#include "engine/ui/content_size_fitter.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

void ContentSizeFitter::Fit() {
  auto* rt = GetComponent<RectTransform>();
  auto* text = GetComponent<Text>();
  if (!rt || !text) return;
  Vec2 size = rt->size();
  // Width first: the height of a wrapped text depends on it.
  if (horizontalFit == FitMode::PreferredSize) size.x = text->preferredWidth();
  if (size.x != rt->size().x) rt->SetSize({size.x, rt->size().y});
  if (verticalFit == FitMode::PreferredSize) size.y = text->preferredHeight();
  if (size != rt->size()) rt->SetSize(size);
}

}  // namespace engine
