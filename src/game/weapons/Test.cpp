/*
 * Switches a shader keyword on before the camera renders and off afterwards, so later cameras do
 * not inherit it.
 */
#include "game/weapons/Test.h"

#include "engine/render/shader.h"

namespace game {

void Test::OnPreRender() { engine::Shader::EnableKeyword("DISTORT_OFF"); }

void Test::OnPostRender() { engine::Shader::DisableKeyword("DISTORT_OFF"); }

}  // namespace game
