#pragma once
// Sources of the renderer's programs, without their first line: the build puts its GLSL dialect's
// header in front (GLSL 3.30 core on the desktop, GLSL ES 3.00 in the browser). Every source must
// compile as both: no implicit int-to-float conversions, float literals written as floats, every
// sampler type given a precision in the ES header below.

namespace cp::gl::shaders {

inline constexpr const char* kDesktopHeader = "#version 330 core\n";
inline constexpr const char* kEsHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
#if defined(__EMSCRIPTEN__)
inline constexpr const char* kHeader = kEsHeader;
#else
inline constexpr const char* kHeader = kDesktopHeader;
#endif

inline constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in float aPaint;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
layout(location = 10) in float aSurface;
uniform mat4 uViewProj;
uniform mat4 uShadowMat;
uniform float uShadowNormalOffset;
uniform vec3 uSunDir;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vAlbedo;
out float vAlpha;
out vec3 vEmission;
out float vSmooth;
out vec4 vShadow;
out float vSurface;
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    vec4 w = M * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // Cofactor matrix: the normal transform that survives a zero scale (flat planes).
    mat3 m = mat3(M);
    vNormal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
    vAlbedo = aColor * mix(vec3(1.0), iColor.rgb, aPaint);
    vAlpha = iColor.a;
    vEmission = iEmission.rgb * aPaint;
    vSmooth = iEmission.a;
    // Looked up off the surface, more so where the sun grazes it (where acne would show).
    float nl = length(vNormal);
    vec3 nw = nl > 1e-8 ? vNormal / nl : vec3(0.0);
    vShadow = uShadowMat * vec4(w.xyz + nw * uShadowNormalOffset * (1.0 - abs(dot(nw, uSunDir))), 1.0);
    vSurface = aSurface;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAlbedo;
in float vAlpha;
in vec3 vEmission;
in float vSmooth;
in vec4 vShadow;
in float vSurface;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uHorizonAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowBias;
uniform int uLampCount;
uniform vec4 uLampPos[8];
uniform vec4 uLampColor[8];
uniform vec4 uLampDir[8];
uniform float uLampInner[8];
out vec4 fragColor;

float SunShadow() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    vec2 edge = abs(p.xy - 0.5) * 2.0;
    if (max(edge.x, edge.y) >= 1.0 || p.z >= 1.0) return 1.0;
    // Four filtered taps two texels apart: a soft edge four texels wide.
    float s = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2(float(i & 1) - 0.5, float(i >> 1) - 0.5) * uShadowTexel * 2.0;
        s += texture(uShadowMap, vec3(p.xy + o, p.z - uShadowBias));
    }
    // Faded out towards the map's border instead of ending in a line.
    return mix(s * 0.25, 1.0, smoothstep(0.85, 1.0, max(edge.x, edge.y)));
}

// What a mirror-like surface shows in direction d: the sky, and a dim ground below the horizon.
vec3 SkyIn(vec3 d) {
    vec3 sky = mix(uHorizon, uZenith, pow(clamp(d.y, 0.0, 1.0), 0.6));
    return d.y >= 0.0 ? sky : mix(uHorizon * 0.45, uGroundAmbient, clamp(-d.y * 3.0, 0.0, 1.0));
}

// Glass, chrome and clear-coated paint mirror the sky (more so at a glancing angle) and catch
// a sharp glint of the sun; matte surfaces are left as they are.
vec3 SurfaceSheen(vec3 c, vec3 n, vec3 v, vec3 h, float shadow) {
    if (vSurface < 0.5) return c;
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 mirrored = SkyIn(reflect(-v, n));
    float k = 0.0;
    if (vSurface < 1.5) k = 0.12 + 0.75 * fresnel;
    else if (vSurface < 2.5) { k = 0.7; mirrored *= vAlbedo * 1.3; }
    else k = (0.04 + 0.6 * fresnel) * vSmooth;
    // A flat face mirrors the sun over all of it when they line up: keep the glint a small spot.
    float glint = pow(max(dot(n, h), 0.0), 1500.0) * shadow * (vSurface < 2.5 ? 1.2 : vSmooth);
    return mix(c, mirrored, k) + uSunColor * glint;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCamPos - vWorld);
    if (dot(n, v) < 0.0) n = -n;
    float shadow = uShadows == 1 ? SunShadow() : 1.0;
    float ndl = max(dot(n, uSunDir), 0.0);
    vec3 ambient = n.y >= 0.0 ? mix(uHorizonAmbient, uSkyAmbient, n.y) : mix(uHorizonAmbient, uGroundAmbient, -n.y);
    // Less sky reaches the foot of a wall or a car's flank.
    if (abs(n.y) < 0.7) ambient *= mix(0.6, 1.0, clamp(vWorld.y * 1.25, 0.0, 1.0));
    vec3 h = normalize(uSunDir + v);
    // Glass and chrome take the sun as a sharp glint instead (SurfaceSheen).
    float broad = vSurface > 0.5 && vSurface < 2.5 ? 0.0 : 1.0;
    float highlight = pow(max(dot(n, h), 0.0), 8.0 + 120.0 * vSmooth) * vSmooth * broad;
    vec3 c = vAlbedo * (ambient + uSunColor * ndl * shadow) + uSunColor * highlight * shadow * 0.4;
    c = SurfaceSheen(c, n, v, h, shadow);
    for (int i = 0; i < uLampCount; ++i) {
        vec3 L = uLampPos[i].xyz - vWorld;
        float d = length(L);
        vec3 l = L / max(d, 1e-4);
        float att = clamp(1.0 - d / uLampPos[i].w, 0.0, 1.0);
        att *= att;
        if (uLampColor[i].w > 0.5) att *= smoothstep(uLampDir[i].w, uLampInner[i], dot(-l, uLampDir[i].xyz));
        c += vAlbedo * uLampColor[i].rgb * max(dot(n, l), 0.0) * att;
    }
    c += vEmission;
    float dist = length(uCamPos - vWorld) * uFogDensity;
    float fog = 1.0 - exp(-dist * dist);
    fragColor = vec4(mix(c, uFogColor, fog), vAlpha);
}
)";

inline constexpr const char* kDepthFs = R"(
void main() {}
)";

inline constexpr const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFs = R"(
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uSunDir;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec3 d = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
    float t = clamp(d.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, pow(t, 0.6));
    if (d.y < 0.0) c = mix(uFogColor, uFogColor * 0.85, clamp(-d.y * 4.0, 0.0, 1.0));
    float s = max(dot(d, uSunDir), 0.0);
    c += vec3(1.0, 0.9, 0.7) * (pow(s, 900.0) * 2.0 + pow(s, 12.0) * 0.18);
    fragColor = vec4(c, 1.0);
}
)";

inline constexpr const char* kFxVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kFxFs = R"(
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    float a = vColor.a;
    if (vUv.x > -5.0) a *= clamp(1.0 - length(vUv), 0.0, 1.0);
    fragColor = vec4(vColor.rgb, a);
}
)";

inline constexpr const char* kWorldTextFs = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
    float a = texture(uFont, vUv).r * vColor.a;
    if (a <= 0.01) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// The soft patch under a car (fx vertices: the colour carries the footprint's half width and
// length and the strength, the UV the point's metres across and along the car).
inline constexpr const char* kContactShadowFs = R"(
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec2 q = abs(vUv) - vColor.xy * 0.9;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
    // Darkest under the car, fading out over half a metre past its outline.
    float a = vColor.w * (1.0 - smoothstep(-0.3, 0.6, d));
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

inline constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aCanvas;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aLocal;
layout(location = 5) in vec4 aShape;
layout(location = 6) in float aMode;
layout(location = 7) in vec4 aClip;
uniform vec2 uCanvas;
out vec2 vCanvas;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
flat out int vMode;
out vec4 vClip;
void main() {
    vCanvas = aCanvas;
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vMode = int(aMode + 0.5);
    vClip = aClip;
    gl_Position = vec4(aPos.x / uCanvas.x * 2.0 - 1.0, 1.0 - aPos.y / uCanvas.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFs = R"(
in vec2 vCanvas;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
flat in int vMode;
in vec4 vClip;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
    if (vCanvas.x < vClip.x || vCanvas.y < vClip.y || vCanvas.x > vClip.z || vCanvas.y > vClip.w) discard;
    float a = 1.0;
    if (vMode == 0) {
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        float aa = max(fwidth(d), 1e-3);
        a = clamp(0.5 - d / aa, 0.0, 1.0);
        if (vShape.w > 0.0) a *= clamp(0.5 + (d + vShape.w) / aa, 0.0, 1.0);
    } else if (vMode == 4) {
        // A soft shadow: the rounded rectangle's edge blurred over vShape.w either side.
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        a = 1.0 - smoothstep(-vShape.w, vShape.w, d);
    } else if (vMode == 1) {
        a = texture(uFont, vUv).r;
    } else if (vMode == 2) {
        float r = length(vLocal);
        float aa = max(fwidth(r), 1e-3);
        a = clamp(0.5 + (vShape.x - r) / aa, 0.0, 1.0);
        if (vShape.y > 0.0) a *= clamp(0.5 + (r - vShape.y) / aa, 0.0, 1.0);
        if (vShape.w < 6.2831) {
            float ang = atan(vLocal.x, -vLocal.y);
            float rel = mod(ang - vShape.z, 6.2831853);
            if (rel > vShape.w) a = 0.0;
        }
    }
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

/// Every program the renderer links: a test builds each in both dialects.
struct ProgramSource {
    const char* name;
    const char* vs;
    const char* fs;
};
inline constexpr ProgramSource kPrograms[] = {
    {"mesh", kMeshVs, kMeshFs},
    {"depth", kMeshVs, kDepthFs},
    {"sky", kSkyVs, kSkyFs},
    {"fx", kFxVs, kFxFs},
    {"ui", kUiVs, kUiFs},
    {"worldText", kFxVs, kWorldTextFs},
    {"contactShadow", kFxVs, kContactShadowFs},
};

}  // namespace cp::gl::shaders
