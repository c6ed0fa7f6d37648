// The GLSL of the renderer, written once for both OpenGL 3.3 core and OpenGL ES 3.0: only the
// version line and the precision statement differ, so a phone port keeps the same shaders.
#pragma once

#include <string>

namespace engine {

enum class GlslDialect { Core330, Es300 };

// The lit shader comes in variants, so a frame pays for a texture fetch or the point-light
// loop only where it has them.
struct LitVariant {
    bool textured = false;     // the material has a texture
    bool pointLights = false;  // at least one point light is on
    int index() const { return (textured ? 1 : 0) + (pointLights ? 2 : 0); }  // 0 to 3
};

// Meshes: instanced, lit by the sun at the vertices, bent by the curve.
std::string LitVertexShader(GlslDialect dialect, LitVariant variant);
// The material's colour and texture, point lights, emission and blink.
std::string LitFragmentShader(GlslDialect dialect, LitVariant variant);
std::string EffectVertexShader(GlslDialect dialect);    // particles and trails, bent too
std::string EffectFragmentShader(GlslDialect dialect);  // vertex colour, a soft disc if round
std::string OverlayVertexShader(GlslDialect dialect);   // screen pixels to clip space
// Texture times vertex colour; untextured, the vertex colour alone.
std::string OverlayFragmentShader(GlslDialect dialect, bool textured = true);

}  // namespace engine
