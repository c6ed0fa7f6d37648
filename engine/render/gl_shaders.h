// The GLSL of the renderer, written once for both OpenGL 3.3 core and OpenGL ES 3.0: only the
// version line and the precision statement differ, so a phone port keeps the same shaders.
#pragma once

#include <string>

namespace engine {

enum class GlslDialect { Core330, Es300 };

std::string LitVertexShader(GlslDialect dialect);        // meshes: instanced, bent by the curve
std::string LitFragmentShader(GlslDialect dialect);      // sun, ambient, point lights, blink
std::string EffectVertexShader(GlslDialect dialect);     // particles and trails, bent too
std::string EffectFragmentShader(GlslDialect dialect);   // vertex colour, a soft disc if round
std::string OverlayVertexShader(GlslDialect dialect);    // screen pixels to clip space
std::string OverlayFragmentShader(GlslDialect dialect);  // texture times vertex colour

}  // namespace engine
