#include "engine/render/gl_shaders.h"

namespace engine {

namespace {

std::string Header(GlslDialect dialect) {
    return dialect == GlslDialect::Core330 ? "#version 330 core\n"
                                           : "#version 300 es\nprecision highp float;\n";
}

// Attribute locations agree with the vertex layout the backend binds.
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

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vTint;

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vec2 ground = world.xz - uCameraPosition.xz;
    world.y -= uCurveStrength * dot(ground, ground);
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv;
    vTint = aTint;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vTint;

uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform float uBlink;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];

out vec4 fragColor;

void main() {
    vec3 n = normalize(vNormal);
    vec4 base = uColor * vTint;
    if (uTextured) base *= texture(uTexture, vUv);
    vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDirection), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPositionRange[i].xyz - vWorldPosition;
        float distance = length(toLight);
        float falloff = clamp(1.0 - distance / uPointPositionRange[i].w, 0.0, 1.0);
        float facing = max(dot(n, toLight / max(distance, 0.0001)), 0.0);
        light += uPointColor[i] * falloff * falloff * facing;
    }
    vec3 rgb = base.rgb * light + uEmission;
    fragColor = vec4(mix(rgb, vec3(1.0), 0.6 * uBlink), base.a);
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

constexpr const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;

out vec4 fragColor;

void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace

std::string LitVertexShader(GlslDialect d) {
    return Header(d) + kLitVertex;
}
std::string LitFragmentShader(GlslDialect d) {
    return Header(d) + kLitFragment;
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
std::string OverlayFragmentShader(GlslDialect d) {
    return Header(d) + kOverlayFragment;
}

}  // namespace engine
