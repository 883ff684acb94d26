/*
 * Holds the renderer's GLSL text and builds its variants. Each text starts with its version line,
 * and the builder functions insert #define lines right after it, so the preprocessor settles the
 * choices and each combination becomes a program of its own. The mesh and shadow vertex shaders
 * share their instance and bone code through two string macros, which places a mesh identically in
 * both passes. Attribute locations and the names passed between stages must stay in step with the
 * vertex buffers and the partner shader.
 */
#include "engine/render/ShaderSources.h"

#include "engine/render/SkinnedMeshData.h"

namespace eng::shaders {

// MeshModel(): mesh space to world space. In the skinned variants (see
// SkinnedVariant) the vertex's four bones blend their palette matrices.
#define ENG_SKIN_INPUTS                                                                                      \
    "#ifdef SKINNED\n"                                                                                       \
    "layout(location = 8) in vec4 aBoneIndices;\n"                                                           \
    "layout(location = 9) in vec4 aBoneWeights;\n"                                                           \
    "uniform mat4 uBones[MAX_BONES];\n"                                                                      \
    "mat4 MeshModel() {\n"                                                                                   \
    "    mat4 skin = aBoneWeights.x * uBones[int(aBoneIndices.x)]\n"                                         \
    "              + aBoneWeights.y * uBones[int(aBoneIndices.y)]\n"                                         \
    "              + aBoneWeights.z * uBones[int(aBoneIndices.z)]\n"                                         \
    "              + aBoneWeights.w * uBones[int(aBoneIndices.w)];\n"                                        \
    "    return InstanceModel() * skin;\n"                                                                   \
    "}\n"                                                                                                    \
    "#else\n"                                                                                                \
    "mat4 MeshModel() { return InstanceModel(); }\n"                                                         \
    "#endif\n"

// Per-instance world matrix arrives as its three top rows.
#define ENG_INSTANCE_INPUTS                                                                                  \
    "layout(location = 3) in vec4 iRow0;\n"                                                                  \
    "layout(location = 4) in vec4 iRow1;\n"                                                                  \
    "layout(location = 5) in vec4 iRow2;\n"                                                                  \
    "mat4 InstanceModel() {\n"                                                                               \
    "    return transpose(mat4(iRow0, iRow1, iRow2, vec4(0.0, 0.0, 0.0, 1.0)));\n"                           \
    "}\n" ENG_SKIN_INPUTS

// Locations 3 to 7 follow the field order of SceneRenderer's InstanceData: three matrix rows,
// tint, params. The cofactor step in numbers: a scale of (2, 1, 1) gives cofactors (1, 2, 2), so
// the normal (1, 1, 0) becomes (1, 2, 0), square to the stretched surface. A mirroring matrix has
// a negative determinant, and the sign s undoes the flip that this would give the normal. vNormal
// leaves here unnormalised; the fragment shader normalises it. At glow 0.5 a vertex seen edge-on
// has rim 1 and passes on 0.8 * 0.5 = 0.4.
const char* const MeshVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 6) in vec4 iTint;
layout(location = 7) in vec4 iParams;
)" ENG_INSTANCE_INPUTS R"(
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uBaseColor;
uniform vec3 uCameraPos;
#ifdef FOG
out vec3 vWorldPos;
#endif
out vec3 vNormal;
out vec3 vBase;
// x: the glow's share, y: its rim light (see the fragment shader).
out vec2 vGlow;
out vec3 vShadowPos;
void main() {
    mat4 model = MeshModel();
    vec4 world = model * vec4(aPosition, 1.0);
    // Cofactor matrix: the inverse transpose up to a positive factor, so
    // normals stay right under non-uniform scale without an inverse.
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float s = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
    vNormal = cof * aNormal * s;
#ifdef FOG
    vWorldPos = world.xyz;
#endif
    vBase = uBaseColor.rgb * iTint.rgb;
    // The rim of a glowing surface, where it turns away from the eye; worked
    // out per vertex, as the glow lights curved figures.
    float glow = iParams.x;
    float rim = 0.0;
    if (glow > 0.0) rim = 1.0 - abs(dot(normalize(vNormal), normalize(uCameraPos - world.xyz)));
    vGlow = vec2(glow, rim * rim * 0.8 * glow);
    // The light's projection is orthographic (w = 1): the map's texture
    // coordinates and depth, from 0 to 1.
    vShadowPos = (uLightViewProj * world).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * world;
}
)";

// With RECEIVE_SHADOWS defined (MeshFragmentSource) it samples the shadow
// map; without, the surface is lit as if nothing stood before the light.
const char* const MeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
#ifdef FOG
in vec3 vWorldPos;
#endif
in vec3 vNormal;
in vec3 vBase;
in vec2 vGlow;
in vec3 vShadowPos;
uniform vec3 uEmission;
uniform vec3 uGlowColor;
uniform float uUnlit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

#ifdef RECEIVE_SHADOWS
// `facing`: the cosine between the surface and the light, 0 to 1.
float ShadowFactor(float facing) {
    vec3 p = vShadowPos;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.002 * (1.0 - facing);
    // One tap: the comparison filters the 2 x 2 texels around it.
    float lit = texture(uShadowMap, vec3(p.xy, p.z - bias));
    return mix(1.0, lit, uShadowStrength);
}
#else
float ShadowFactor(float facing) {
    return 1.0;
}
#endif

void main() {
    vec3 color = vBase;
    if (uUnlit < 0.5) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, uToLight), 0.0);
        float shadow = ShadowFactor(min(diffuse, 1.0));
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        color = vBase * (ambient + uLightColor * diffuse * shadow);
    }
    color += uEmission;
    // The glow turns the surface into the glow colour (keeping its shading,
    // lifted on dark surfaces) and lights its rim with it: it shows on a
    // white surface too, where adding light would only clamp to white.
    if (vGlow.x > 0.0) {
        float shade = max(dot(color, vec3(0.299, 0.587, 0.114)), 0.6);
        color = mix(color, uGlowColor * shade * 1.1, vGlow.x) + uGlowColor * vGlow.y;
    }
#ifdef FOG
    float dist = distance(vWorldPos, uCameraPos);
    float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    color = mix(color, uFogColor, fog);
#endif
    fragColor = vec4(color, 1.0);
}
)";

namespace {

std::string WithDefines(const char* source, bool define, const char* defines) {
    std::string text(source);
    // GLSL wants #version ahead of everything but comments and blank space, and Shader.cpp looks
    // for it at the very start, so the defines go in after the first newline: behind the 15
    // characters of "#version 300 es" that is index 16.
    if (define) text.insert(text.find('\n') + 1, defines);
    return text;
}

} // namespace

// Use the same fog value as for MeshFragmentSource: a fragment shader with FOG reads vWorldPos,
// which the vertex shader writes only with FOG, and the pair would not link.
std::string MeshVertexSource(bool fog) {
    return WithDefines(MeshVertex, fog, "#define FOG\n");
}

std::string MeshFragmentSource(bool receivesShadows, bool fog) {
    std::string source = WithDefines(MeshFragment, fog, "#define FOG\n");
    if (receivesShadows) source.insert(source.find('\n') + 1, "#define RECEIVE_SHADOWS\n");
    return source;
}

// Goes through the same MeshModel and light matrix as MeshVertex, so the depth stored in the map
// can be compared with vShadowPos. Tint and params are not read, but the rows keep locations 3 to
// 5, so the instance layout still fits.
const char* const ShadowVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
)" ENG_INSTANCE_INPUTS R"(
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (MeshModel() * vec4(aPosition, 1.0));
}
)";

// Empty because the depth comes from gl_Position alone; GLSL ES programs still need a fragment
// stage to link.
const char* const ShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A grid of screen cells over the whole target (vertex i: cell i / 6, corner
// i % 6); the gradient is worked out at the grid's corners and blended
// across each cell, so a pixel costs no more than a clear. The rows are
// fine enough that the blend stays within a step of 8-bit colour of the
// per-pixel curve.
const char* const SkyVertex = R"(#version 300 es
precision highp float;
uniform mat4 uInvViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
out vec3 vColor;
const int kColumns = SKY_COLUMNS;
const int kRows = SKY_ROWS;
const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                 vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
void main() {
    int cell = gl_VertexID / 6;
    vec2 corner = vec2(float(cell % kColumns), float(cell / kColumns)) + kCorners[gl_VertexID % 6];
    vec2 p = corner / vec2(float(kColumns), float(kRows)) * 2.0 - 1.0;
    vec4 nearPoint = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInvViewProj * vec4(p, 1.0, 1.0);
    float y = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w).y;
    vColor = y >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(y, 0.6))
                      : mix(uSkyHorizon, uSkyBottom, pow(-y, 0.6));
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const SkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// The vertex shader reads no attributes, only gl_VertexID, so a draw has to issue 6 * kSkyColumns
// * kSkyRows vertices to cover the target. The colour follows the height y of the view direction:
// 0 is the horizon, and y = 0.5 is already 0.66 of the way to the top colour, as 0.5 to the power
// 0.6. Writing z = w = 1 puts the sky on the far plane.
std::string SkyVertexSource() {
    std::string source = SkyVertex;
    source.insert(source.find('\n') + 1, "#define SKY_COLUMNS " + std::to_string(kSkyColumns) +
                                             "\n#define SKY_ROWS " + std::to_string(kSkyRows) + "\n");
    return source;
}

// Builds a quad facing the camera from its right and up vectors. Corners are expected from -0.5 to
// 0.5, which makes vUv run from 0 to 1 and the size in w the full width: size 2 reaches 1 to each
// side. vUv uses the corner before rotation, so the picture turns with the quad.
const char* const ParticleVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aCorner;
layout(location = 3) in vec4 iPositionSize;
layout(location = 4) in vec4 iColor;
layout(location = 5) in vec4 iShape;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
out float vShape;
void main() {
    float c = cos(iShape.y);
    float s = sin(iShape.y);
    vec2 corner = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
    vec3 world = iPositionSize.xyz + (uCameraRight * corner.x + uCameraUp * corner.y) * iPositionSize.w;
    vUv = aCorner + 0.5;
    vColor = iColor;
    vShape = iShape.x;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Looks below 0.5 are dots: opaque up to 0.75 of the radius, half at 0.875, gone at the rim; other
// looks fill the quad. The colour is not multiplied by alpha, so the blend function has to do
// that.
const char* const ParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vShape;
out vec4 fragColor;
void main() {
    float alpha = 1.0;
    if (vShape < 0.5) {
        // Soft round dot.
        float d = length(vUv - 0.5) * 2.0;
        alpha = 1.0 - smoothstep(0.75, 1.0, d);
    }
    if (alpha * vColor.a < 0.01) discard;
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

// Maps pixels to clip space without flipping y: on a width of 1920, x = 480 becomes -0.5.
// uScreenSize must not be zero.
const char* const UiVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The overlay's three looks, each its own program (UiFragmentSource): a
// software rasteriser runs every branch of a shader, so one program that
// chose by a vertex flag would sample both textures for every pixel.
const char* const UiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uSprite;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
#if defined(UI_GLYPH)
    // Distance-field glyph: y = edge, z = half width of the anti-aliased band.
    float d = texture(uFont, vUv).r;
    float a = smoothstep(vParams.y - vParams.z, vParams.y + vParams.z, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
#elif defined(UI_SPRITE)
    fragColor = texture(uSprite, vUv) * vColor;
#else
    fragColor = vColor;
#endif
}
)";

// For a glyph with edge 0.5 and half width 0.1, a distance of 0.4 is clear, 0.5 half covered and
// 0.6 solid. The half width must be above zero, since smoothstep is undefined when its edges meet.
std::string UiFragmentSource(UiLook look) {
    std::string source = UiFragment;
    const char* define = look == UiLook::Glyph    ? "#define UI_GLYPH\n"
                         : look == UiLook::Sprite ? "#define UI_SPRITE\n"
                                                  : "";
    source.insert(source.find('\n') + 1, define);
    return source;
}

#undef ENG_INSTANCE_INPUTS
#undef ENG_SKIN_INPUTS

// Takes a source that already has its other defines, so it stacks on the fog variant, and works on
// texts that include the shared bone code. A vertex weighted 0.75 and 0.25 to bones moved by 4 and
// 0 moves by 3. Weights should sum to 1, or the blended matrix scales the position's w. The
// palette already leads to world space, so the instance matrix, applied on top, has to be the
// identity.
std::string SkinnedVariant(const std::string& source) {
    std::string text(source);
    const std::size_t afterVersion = text.find('\n') + 1;
    text.insert(afterVersion, "#define SKINNED\n#define MAX_BONES " + std::to_string(kMaxSkinBones) + "\n");
    return text;
}

} // namespace eng::shaders
