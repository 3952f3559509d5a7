#pragma once
// The publisher's screens and operation templates as a scene editor would hold them: the
// privacy consent, the policy details and the health advice of the start-up scene, the two
// operation templates with the object that starts them, and the two-language labels.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace content {

// The age-rating badge of rating class 1 to 4 ("8+", "12+", "16+", "18+"), drawn by code.
std::shared_ptr<engine::Texture> AgeBadge(int ratingClass);

// Gives the label on `label` its Chinese and English text (switched with the run's language).
void Bilingual(engine::GameObject& label, std::string chinese, std::string english);

// The start-up scene's privacy screen (ZPP) with its three views, under `canvas`.
void BuildPrivacyScreens(engine::World& world, engine::Transform& canvas);

// The operation starter (ZOperateFunction) at `dropPoint` with its two templates: the lucky bag
// rain over the screen, and props that drop around `dropPoint` into the scene.
void AddOperations(engine::World& world, engine::Vec3 dropPoint);

}  // namespace content
