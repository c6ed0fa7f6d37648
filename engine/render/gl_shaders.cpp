#include "engine/render/gl_shaders.h"

namespace engine {

namespace {

std::string Header(GlslDialect dialect) {
    return dialect == GlslDialect::Core330 ? "#version 330 core\n"
                                           : "#version 300 es\nprecision highp float;\n";
}

std::string Defines(LitVariant v) {
    return std::string(v.textured ? "#define TEXTURED\n" : "") +
           (v.pointLights ? "#define POINT_LIGHTS\n" : "");
}

// Attribute locations agree with the vertex layout the backend binds. The sun and the ambient
// light are summed at the vertices: the faces are flat, so that is the light a pixel would
// get. Without a texture or a point light the vertices work out the whole colour and the
// software rasteriser only interpolates it. Point lights fall off across a face, so they stay
// per pixel, in a variant used only while one is on.
constexpr const char* kLitCommon = R"(
#if defined(TEXTURED) || defined(POINT_LIGHTS)
#define PER_PIXEL
#endif

uniform vec3 uEmission;
uniform float uBlink;
uniform vec3 uFogColor;

vec4 Shade(vec4 base, vec3 light, float fog) {
    vec3 rgb = mix(base.rgb * light + uEmission, uFogColor, fog);
    return vec4(mix(rgb, vec3(1.0), 0.6 * uBlink), base.a);
}
)";

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aTint;

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform float uCurveStrength;
uniform vec4 uColor;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec2 uFogRange;  // start, and 1 / (end - start); 0 there: no fog

#ifdef PER_PIXEL
out vec4 vBase;
out vec3 vLight;
out float vFog;
#else
out vec4 vColor;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef POINT_LIGHTS
out vec3 vWorldPosition;
out vec3 vNormal;
#endif

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 n = normalize(aNormalMatrix * aNormal);
    vec4 base = uColor * aTint;
    vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDirection), 0.0);
    float fog = clamp((distance(world.xyz, uCameraPosition) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
#ifdef PER_PIXEL
    vBase = base;
    vLight = light;
    vFog = fog;
#else
    vColor = Shade(base, light, fog);
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
#ifdef POINT_LIGHTS
    vWorldPosition = world.xyz;
    vNormal = n;
#endif
    vec2 ground = world.xz - uCameraPosition.xz;
    world.y -= uCurveStrength * dot(ground, ground);
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(
#ifdef PER_PIXEL
in vec4 vBase;
in vec3 vLight;
in float vFog;
#else
in vec4 vColor;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef POINT_LIGHTS
in vec3 vWorldPosition;
in vec3 vNormal;
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];
#endif

out vec4 fragColor;

void main() {
#ifdef PER_PIXEL
    vec4 base = vBase;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 light = vLight;
#ifdef POINT_LIGHTS
    vec3 n = normalize(vNormal);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPositionRange[i].xyz - vWorldPosition;
        float distance = length(toLight);
        float falloff = clamp(1.0 - distance / uPointPositionRange[i].w, 0.0, 1.0);
        float facing = max(dot(n, toLight / max(distance, 0.0001)), 0.0);
        light += uPointColor[i] * falloff * falloff * facing;
    }
#endif
    fragColor = Shade(base, light, vFog);
#else
    fragColor = vColor;
#endif
}
)";

constexpr const char* kEffectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform float uCurveStrength;

out vec2 vUv;
out vec4 vColor;

void main() {
    vec4 world = vec4(aPosition, 1.0);
    vec2 ground = world.xz - uCameraPosition.xz;
    world.y -= uCurveStrength * dot(ground, ground);
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kEffectFragment = R"(
in vec2 vUv;
in vec4 vColor;

uniform float uRound;

out vec4 fragColor;

void main() {
    float edge = 1.0 - smoothstep(0.55, 1.0, length(vUv * 2.0 - 1.0));
    float alpha = vColor.a * mix(1.0, edge, uRound);
    if (alpha <= 0.0) discard;
    fragColor = vec4(vColor.rgb, alpha);
}
)";

constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform vec2 uScreen;

out vec2 vUv;
out vec4 vColor;

void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Untextured quads (panels, bars) skip the texture fetch: the software rasteriser pays for
// every pixel's fetch and filtering, and the bars of the interface cover a sixth of the screen.
constexpr const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;

out vec4 fragColor;

void main() {
#ifdef TEXTURED
    fragColor = vColor * texture(uTexture, vUv);
#else
    fragColor = vColor;
#endif
}
)";

}  // namespace

std::string LitVertexShader(GlslDialect d, LitVariant v) {
    return Header(d) + Defines(v) + kLitCommon + kLitVertex;
}
std::string LitFragmentShader(GlslDialect d, LitVariant v) {
    return Header(d) + Defines(v) + kLitCommon + kLitFragment;
}
std::string EffectVertexShader(GlslDialect d) {
    return Header(d) + kEffectVertex;
}
std::string EffectFragmentShader(GlslDialect d) {
    return Header(d) + kEffectFragment;
}
std::string OverlayVertexShader(GlslDialect d) {
    return Header(d) + kOverlayVertex;
}
std::string OverlayFragmentShader(GlslDialect d, bool textured) {
    return Header(d) + (textured ? "#define TEXTURED\n" : "") + kOverlayFragment;
}

}  // namespace engine
