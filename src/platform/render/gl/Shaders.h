/*
 * Keeps the GLSL text of the renderer's programs as constants and pairs their stages in one table.
 * Instance matrices, colours and patterns enter through the mesh vertex stage, which the depth
 * program shares; its outputs feed the long fragment stage that applies pattern, sunlight, sheen,
 * lamps and fog, in that order. Effects, world text and contact shadows share a second vertex
 * stage, while sky and canvas shapes have their own. Attribute locations, uniform names and the
 * packing of shape values are a contract with the C++ side, so a change on one side needs the same
 * change on the other.
 */
#pragma once
// Sources of the renderer's programs, without their first line: the build puts its GLSL dialect's
// header in front (GLSL 3.30 core on the desktop, GLSL ES 3.00 in the browser). Every source must
// compile as both: no implicit int-to-float conversions, float literals written as floats, every
// sampler type given a precision in the ES header below.

#include <string>

namespace cp::gl::shaders {

// GLSL wants `#version` ahead of everything but blanks and comments, so this goes in first, before
// any `#define`. Version 3.30 is enough for what the sources use: explicit attribute locations,
// `flat` integers, `gl_VertexID`, `textureGrad` and array constructors.
inline constexpr const char* kDesktopHeader = "#version 330 core\n";
// GLSL ES gives fragment shaders no default precision for floats, and gives `sampler2DShadow` none
// in either stage, so the mesh program would not compile without these lines. High precision
// matters to the result too: the hashes multiply a sine by 43758.5453 and keep only the fraction,
// which a medium-precision float has no bits left to hold. A source that starts to use another
// sampler type, such as a 3D one, needs its own line here.
inline constexpr const char* kEsHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
#if defined(__EMSCRIPTEN__)
// WebGL 2 takes GLSL ES 3.00, so a browser build selects that dialect. Both headers stay defined
// in either build, which lets a desktop test put the browser's header in front of the same
// sources.
inline constexpr const char* kHeader = kEsHeader;
#else
inline constexpr const char* kHeader = kDesktopHeader;
#endif

// Vertex stage of the mesh and depth programs. The column lengths of the matrix are the object's
// size, so a vertex at x 0.5 of a box 4 m wide gets vLocal.x 2 and a pattern keeps its scale
// however the box is stretched. For a plane scaled (10, 0, 20) the cofactor normal is (0, 200, 0),
// where an inverse transpose would divide by zero; its length is not 1, so the fragment stage
// normalises it. `aPaint` also gates emission: fixed details such as glass never glow with the
// material. The shadow lookup shifts by nothing facing the sun and by the full offset at grazing
// angles.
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
layout(location = 11) in vec4 iPattern;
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
out vec3 vLocal;
flat out vec3 vHalf;
flat out vec4 vPattern;
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    // Patterns are laid out in the object's own metres: the mesh fills its unit box.
    vec3 size = vec3(length(M[0].xyz), length(M[1].xyz), length(M[2].xyz));
    vLocal = aPos * size;
    vHalf = size * 0.5;
    // A number of its own for each object, from where it stands.
    vPattern = vec4(iPattern.xy, fract(sin(dot(M[3].xz, vec2(12.9898, 78.233))) * 43758.5453), 0.0);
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

// Lights one mesh pixel. Patterns 8 and up leave early, unlit, with their own alpha; they read
// `vPattern.x` because one variant serves both marks. The rest change albedo, surface or glow
// first, since the lighting below uses all three. Lamps sit in arrays of eight, so `uLampCount`
// must not exceed 8; a lamp's position carries its range in w, and a colour w above 0.5 makes it a
// spot. Glow is added after the lamps, so no shadow dims it, and fog comes last: with density
// 0.01, a point 100 m away is 1 − e⁻¹, about 63%, fog.
inline constexpr const char* kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAlbedo;
in float vAlpha;
in vec3 vEmission;
in float vSmooth;
in vec4 vShadow;
in float vSurface;
in vec3 vLocal;
flat in vec3 vHalf;
flat in vec4 vPattern;  // SurfacePattern, its scale, the object's own number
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
uniform sampler2D uNoise;  // r blotches, g patches, b cracks, a grain; repeats
uniform float uTime;       // seconds of game time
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
vec3 SurfaceSheen(vec3 c, vec3 n, vec3 v, vec3 h, float shadow, vec3 albedo, float surface, float smoothness) {
    if (surface < 0.5 || surface > 3.5) return c;
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 mirrored = SkyIn(reflect(-v, n));
    float k = 0.0;
    if (surface < 1.5) k = 0.12 + 0.75 * fresnel;
    else if (surface < 2.5) { k = 0.7; mirrored *= albedo * 1.3; }
    else k = (0.04 + 0.6 * fresnel) * smoothness;
    // A flat face mirrors the sun over all of it when they line up: keep the glint a small spot.
    float glint = pow(max(dot(n, h), 0.0), 1500.0) * shadow * (surface < 2.5 ? 1.2 : smoothness);
    return mix(c, mirrored, k) + uSunColor * glint;
}

// ---- Surface patterns (SurfacePattern in Render.h), all in metres ----

// Derivatives are taken once at the top of main(), where every pixel of a quad runs them
// (inside a pattern's branch they are undefined): the patterns' soft edges and their noise's
// detail level come from these.
vec3 gLdx, gLdy;  // of vLocal across a pixel
vec3 gWdx, gWdy;  // of vWorld across a pixel

// How much a linear function of the local (or world) position changes across a pixel.
float FwL(vec3 dir) { return abs(dot(dir, gLdx)) + abs(dot(dir, gLdy)); }
float FwW(vec3 dir) { return abs(dot(dir, gWdx)) + abs(dot(dir, gWdy)); }

// The noise at world xz times k.
vec4 NoiseXZ(float k) { return textureGrad(uNoise, vWorld.xz * k, gWdx.xz * k, gWdy.xz * k); }

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

// 1 within w of a line at distance d, with a pixel of soft edge (`aa`: the distance's change
// across a pixel).
float Line(float d, float w, float aa) { return 1.0 - smoothstep(w - aa, w + aa, d); }

float AsphaltTone() {
    vec4 big = NoiseXZ(0.09), fine = NoiseXZ(0.55);
    float tone = (0.84 + 0.32 * big.r) * (0.88 + 0.24 * NoiseXZ(0.017).g);
    tone *= 0.8 + 0.4 * fine.a;
    // A few cracks, in the older patches only.
    float old = smoothstep(0.62, 0.78, big.g) * smoothstep(0.45, 0.7, NoiseXZ(0.23).r);
    return tone * (1.0 - 0.3 * fine.b * old);
}

// A wall's own plane: the two world axes along the face.
vec2 Across(vec3 a, vec3 n) { return abs(n.y) > 0.7 ? a.xz : (abs(n.x) > abs(n.z) ? a.zy : a.xy); }

float ConcreteTone(vec3 n) {
    vec2 p = Across(vWorld, n), dx = Across(gWdx, n), dy = Across(gWdy, n);
    float tone = (0.86 + 0.24 * textureGrad(uNoise, p * 0.2, dx * 0.2, dy * 0.2).r) *
                 (0.9 + 0.2 * textureGrad(uNoise, p * 1.1, dx * 1.1, dy * 1.1).a);
    if (abs(n.y) <= 0.7) {
        // Formwork joints every 1.2 m up, and rain streaks down from the top.
        float j = abs(fract(vWorld.y / 1.2 + 0.5) - 0.5) * 1.2;
        tone *= 1.0 - 0.2 * Line(j, 0.012, FwW(vec3(0.0, 1.0, 0.0)));
        vec2 k = vec2(0.7, 0.04);
        tone *= 0.9 + 0.1 * textureGrad(uNoise, vec2(p.x, vWorld.y) * k, vec2(dx.x, gWdx.y) * k, vec2(dy.x, gWdy.y) * k).r;
    }
    return tone;
}

vec3 WornPaint(vec3 paint) {
    float wear = smoothstep(0.55, 0.85, NoiseXZ(0.3).r * 0.55 + NoiseXZ(1.7).a * 0.45);
    return mix(paint, vec3(0.2) * AsphaltTone(), wear * 0.75);
}

const vec3 kFacadeTints[5] = vec3[5](vec3(0.86, 0.8, 0.68), vec3(0.66, 0.36, 0.28), vec3(0.7, 0.72, 0.74),
                                     vec3(0.8, 0.7, 0.52), vec3(0.5, 0.58, 0.62));

// A street front: the face is a row of buildings, each of its own colour, storey and window
// spacing, shops at the ground, a parapet at the top; a flat gravel roof.
void Facade(inout vec3 albedo, inout float surface, inout vec3 glow) {
    vec3 r = abs(vLocal) / max(vHalf, vec3(1e-3));
    float storey = vPattern.y, seed = vPattern.z;
    if (r.y >= max(r.x, r.z)) {
        float edge = min(vHalf.x - abs(vLocal.x), vHalf.z - abs(vLocal.z));
        albedo *= (0.55 + 0.25 * NoiseXZ(0.4).a) * (1.0 + 0.45 * Line(edge, 0.4, FwL(vec3(1.0, 0.0, 1.0))));
        return;
    }
    bool alongZ = r.x > r.z;
    vec3 axis = alongZ ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    float width = 2.0 * dot(vHalf, axis);
    float x = dot(vLocal, axis) + 0.5 * width;
    float face = alongZ ? (vLocal.x > 0.0 ? 1.0 : 2.0) : (vLocal.z > 0.0 ? 3.0 : 4.0);
    float h = vLocal.y + vHalf.y, top = 2.0 * vHalf.y;
    // Rounded, not floored: a face exactly 42 m wide is three fronts, never two by a rounding.
    float segW = width / max(1.0, floor(width / 14.0 + 0.5));
    float seg = floor(x / segW), sx = x - seg * segW;
    float s = Hash(vec2(seg + face * 17.0, seed * 91.0));
    vec2 k = vec2(0.15);
    float stain = textureGrad(uNoise, vec2(x, h) * k, vec2(dot(gLdx, axis), gLdx.y) * k, vec2(dot(gLdy, axis), gLdy.y) * k).r;
    albedo = mix(albedo, kFacadeTints[int(s * 4.99)], 0.75) * (0.92 + 0.16 * stain);
    float fh = storey * (0.92 + 0.16 * fract(s * 7.0));
    float bw = segW / max(1.0, floor(segW / (2.4 + 1.4 * fract(s * 13.0)) + 0.5));
    float fy = h / fh, fx = sx / bw;
    float fi = floor(fy), bi = floor(fx);
    fy -= fi;
    fx -= bi;
    float ay = FwL(vec3(0.0, 1.0, 0.0)) / fh, ax = FwL(axis) / bw;
    float win = 0.0;
    if (h > top - 0.8) {
        albedo *= 0.82;  // the parapet's coping
    } else if (fi < 0.5) {
        // Shop windows under a band of colour (the fascia).
        win = Line(abs(fx - 0.5), 0.42, ax) * Line(abs(fy - 0.42), 0.33, ay);
        if (fy > 0.8) albedo = mix(albedo, kFacadeTints[int(fract(s * 31.0) * 4.99)] * 0.7, 0.8);
    } else {
        win = Line(abs(fx - 0.5), 0.27, ax) * Line(abs(fy - 0.53), 0.27, ay);
        albedo *= 1.0 + 0.25 * Line(abs(fy - 0.235), 0.025, ay) * Line(abs(fx - 0.5), 0.31, ax);  // sills
    }
    // Where windows are a few pixels or less (far off, or a wall seen edge on) they would
    // flicker: the wall takes their average darkening instead.
    float far = smoothstep(0.08, 0.25, max(ax, ay));
    win = mix(win, 0.2, far);
    albedo = mix(albedo, vec3(0.1, 0.13, 0.17), win);
    surface = mix(surface, 1.0, step(0.5, win) * (1.0 - far));
    if (Hash(vec2(bi + seg * 31.0, fi + face * 7.0 + seed)) > 0.9) glow += vec3(0.9, 0.72, 0.45) * 0.35 * win;
}

// Paving slabs `patternScale` square, kerbstones round the border, a dark gutter at the edge.
void Paving(inout vec3 albedo) {
    vec2 p = vLocal.xz, cell = floor(p / vPattern.y);
    vec2 f = abs(p / vPattern.y - cell - 0.5) * vPattern.y;
    float aa = FwL(vec3(1.0, 0.0, 1.0));
    float grout = Line(vPattern.y * 0.5 - max(f.x, f.y), 0.015, aa);
    float edge = min(vHalf.x - abs(p.x), vHalf.z - abs(p.y));
    float kerb = Line(edge, 0.3, aa);
    float tone = mix(0.88 + 0.18 * Hash(cell + vPattern.z), 1.12, kerb) * (0.88 + 0.24 * NoiseXZ(0.8).a);
    albedo *= tone * (1.0 - 0.3 * grout * (1.0 - kerb)) * (1.0 - 0.5 * Line(edge, 0.035, aa));
}

// A street segment along z between two crossings.
vec3 Road(vec3 albedo) {
    vec2 p = vLocal.xz, hs = vHalf.xz;
    float ends = hs.y - abs(p.y);  // metres to the nearer end
    float ax = FwL(vec3(1.0, 0.0, 0.0)), az = FwL(vec3(0.0, 0.0, 1.0));
    float paint = Line(abs(abs(p.x) - (hs.x - 0.45)), 0.07, ax);
    // Centre dashes of 3 m with 3 m gaps, stopping short of the crossings.
    if (ends > 5.0) paint = max(paint, Line(abs(p.x), 0.07, ax) * Line(abs(fract(p.y / 6.0) - 0.5) * 6.0, 1.5, az));
    // Zebra stripes half a metre wide, 1 to 4 m from each end.
    if (abs(p.x) < hs.x - 0.9) paint = max(paint, Line(abs(ends - 2.5), 1.5, az) * Line(abs(fract(p.x) - 0.5), 0.25, ax));
    return mix(albedo * AsphaltTone(), WornPaint(vec3(0.85)), paint);
}

// The glowing marks of a bay (drawn unlit): its outline, and chevrons gliding into it.
float BayMark(float pattern) {
    vec2 p = vLocal.xz, hs = vHalf.xz;
    float aa = max(FwL(vec3(1.0, 0.0, 0.0)), FwL(vec3(0.0, 0.0, 1.0)));
    if (pattern < 8.5) {
        vec2 q = abs(p) - hs + 0.3;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - 0.3;  // 0 at the plane's edge
        float e = abs(d + 0.3);  // from the line 30 cm in
        float pulse = 0.8 + 0.2 * sin(uTime * 3.0);
        float a = Line(e, 0.07, aa) + 0.5 * pulse * exp(-e * 7.0) + 0.1 * step(d, -0.3);
        return clamp(a, 0.0, 1.0) * smoothstep(0.0, -0.08, d);
    }
    float k = mod(p.y - uTime * 1.6 + abs(p.x) * 0.8, 1.5);
    float band = Line(abs(k - 0.75), 0.24, aa * 1.3);
    return band * Line(abs(p.x), hs.x * 0.7, aa) * smoothstep(hs.y, hs.y - 1.0, abs(p.y));
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCamPos - vWorld);
    if (dot(n, v) < 0.0) n = -n;
    float dist = length(uCamPos - vWorld) * uFogDensity;
    float fog = 1.0 - exp(-dist * dist);
    gLdx = dFdx(vLocal);
    gLdy = dFdy(vLocal);
    gWdx = dFdx(vWorld);
    gWdy = dFdy(vWorld);
#ifdef ONE_PATTERN
    // Every instance of this draw has this pattern: the others' code is left out (a software
    // rasterizer runs every branch any pixel of a block takes, and a phone's GPU keeps fewer
    // registers busy).
    const int pattern = ONE_PATTERN;
#else
    int pattern = int(vPattern.x + 0.5);
#endif
    if (pattern >= 8) {
        float a = BayMark(vPattern.x);
        vec3 glowing = vAlbedo * (1.1 + 0.5 * a) + vEmission;
        fragColor = vec4(mix(glowing, uFogColor, fog), vAlpha * a);
        return;
    }
    vec3 albedo = vAlbedo, glow = vEmission;
    float surface = vSurface;
    if (pattern == 1) albedo *= AsphaltTone();
    else if (pattern == 2) albedo *= ConcreteTone(n);
    else if (pattern == 3) albedo = WornPaint(albedo);
    else if (pattern == 4) {
        float along = vHalf.x > vHalf.z ? vLocal.x : vLocal.z;
        float m = abs(fract(along / vPattern.y + 0.25) - 0.5) * vPattern.y;
        float aa = FwL(vHalf.x > vHalf.z ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 0.0, 1.0));
        albedo = mix(albedo, vec3(0.92), Line(m, vPattern.y * 0.25, aa)) * ConcreteTone(n);
    } else if (pattern == 5) Facade(albedo, surface, glow);
    else if (pattern == 6) Paving(albedo);
    else if (pattern == 7) albedo = Road(albedo);
    float shadow = uShadows == 1 ? SunShadow() : 1.0;
    float ndl = max(dot(n, uSunDir), 0.0);
    if (surface > 3.5) {
        // Leaves: the light wraps round a clump and through its edge; no two trees quite alike.
        ndl = max((dot(n, uSunDir) + 0.45) / 1.45, 0.0);
        albedo *= 0.8 + 0.4 * textureGrad(uNoise, vWorld.xz * 0.05 + vWorld.y * 0.03, gWdx.xz * 0.05 + gWdx.y * 0.03,
                                          gWdy.xz * 0.05 + gWdy.y * 0.03).r;
    }
    vec3 ambient = n.y >= 0.0 ? mix(uHorizonAmbient, uSkyAmbient, n.y) : mix(uHorizonAmbient, uGroundAmbient, -n.y);
    // Less sky reaches the foot of a wall or a car's flank.
    if (abs(n.y) < 0.7) ambient *= mix(0.6, 1.0, clamp(vWorld.y * 1.25, 0.0, 1.0));
    vec3 h = normalize(uSunDir + v);
    // Glass and chrome take the sun as a sharp glint instead (SurfaceSheen).
    float broad = (surface > 0.5 && surface < 2.5) || surface > 3.5 ? 0.0 : 1.0;
    float highlight = pow(max(dot(n, h), 0.0), 8.0 + 120.0 * vSmooth) * vSmooth * broad;
    vec3 c = albedo * (ambient + uSunColor * ndl * shadow) + uSunColor * highlight * shadow * 0.4;
    c = SurfaceSheen(c, n, v, h, shadow, albedo, surface, vSmooth);
    for (int i = 0; i < uLampCount; ++i) {
        vec3 L = uLampPos[i].xyz - vWorld;
        float d = length(L);
        vec3 l = L / max(d, 1e-4);
        float att = clamp(1.0 - d / uLampPos[i].w, 0.0, 1.0);
        att *= att;
        if (uLampColor[i].w > 0.5) att *= smoothstep(uLampDir[i].w, uLampInner[i], dot(-l, uLampDir[i].xyz));
        c += albedo * uLampColor[i].rgb * max(dot(n, l), 0.0) * att;
    }
    c += glow;
    fragColor = vec4(mix(c, uFogColor, fog), vAlpha);
}
)";

// Writes no colour at all: the depth value comes from the rasterizer. It still has to exist,
// because GLSL ES programs link only with both stages. Paired with `kMeshVs`, it places instances
// by the same arithmetic as the visible pass; the outputs of that stage which nobody reads here
// are allowed to go unused.
inline constexpr const char* kDepthFs = R"(
void main() {}
)";

// Draws the whole screen from three vertices without any vertex buffer. IDs 0, 1 and 2 give (−1,
// −1), (3, −1) and (−1, 3), one triangle that covers the view once its overhang is cut off, with
// no diagonal seam as two triangles would have. With z and w both 1 the sky lands exactly on the
// far plane, so against a depth buffer cleared to 1 a strict less-than test would reject it.
inline constexpr const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns each pixel into a view direction: `uRight` and `uUp` have to be as long as half the view's
// extent at distance 1, because `vNdc` reaches ±1 at the screen's edges. The 0.6 power is the one
// `SkyIn` uses in `kMeshFs`; change both together, or reflections stop matching the sky. Below the
// horizon it starts from the fog colour, which fully fogged ground also ends in, so the two meet
// without a line. The sun has a tight and a wide term: five degrees off, the 900th power has
// dropped to about 0.03 while the 12th is still near 0.95.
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

// Takes positions already in world space, so there is no model matrix. Colour and UV pass through
// untouched because their meaning belongs to the fragment stage behind them: falloff for effects,
// atlas coordinates for world text, metres and footprint for contact shadows. Any change to these
// outputs has to suit all three programs.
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

// The UV doubles as a switch. Above −5 in x it is a position in a round soft dot: full strength at
// length 0, half at 0.5 and nothing from 1 outward, so the corners of a quad reaching ±1 vanish. A
// vertex UV of −5 or less in x turns the falloff off, and the shape keeps its vertex alpha right
// up to its edges.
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

// The atlas's red channel is the glyph's coverage; the colour comes wholly from the vertex. Almost
// empty pixels are discarded rather than blended, because a discarded pixel writes no depth
// either, and the blank parts of a glyph's quad then cannot hide what is drawn behind them later.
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

// The attributes follow the order in which `UiPainter::Push` lists its 21 floats, so the two must
// change together. `aPos` is the turned point that gets drawn, `aCanvas` the same point before the
// turn, which the clip test uses so that a clip turns along with its widget. Canvas y runs down: y
// 0 maps to +1 at the top of the screen, and y equal to `uCanvas.y` to −1. The mode arrives as a
// float; adding 0.5 guards the cast against a value just under the integer, and integers have to
// travel `flat`.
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

// What `vShape` holds depends on the mode. In 0 it is half width, half height, corner radius and
// outline width, with an outline of 0 meaning filled; with half sizes 50 and 20 and radius 10, the
// point (50, 0) gives q = (10, −10) and d = 0, so it lies on the edge with half coverage. Mode 1
// reads a glyph, and 3 matches no branch and keeps full coverage. Mode 2 holds outer radius, inner
// radius, start and sweep, with angles in radians clockwise from straight up; a sweep of 6.2831 or
// more skips the angle test.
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

/// The mesh program comes in variants: variant p < kAnyPattern is built for draws whose instances
/// all have SurfacePattern p (the two bay marks share variant 8), kAnyPattern for any mix. Its
/// first lines: the dialect's header, then the pattern it is built for.
inline constexpr int kAnyPattern = 9;
// Builds the text that goes in front of a mesh source. Variant 3 on the desktop gives "#version
// 330 core" and then "#define ONE_PATTERN 3", while `kAnyPattern` gives the dialect header alone,
// so the shader reads the pattern of each instance. A draw that mixes patterns must use the
// latter: a fixed variant applies its own pattern to every instance, whatever their attribute
// says.
inline std::string MeshHeader(const char* header, int variant) {
    std::string h = header;
    // Appended after the dialect header, since `#version` must stay first. Variant 0 gets the
    // define too: it matches none of the pattern branches, so they can all be dropped for plain
    // surfaces.
    if (variant < kAnyPattern) h += "#define ONE_PATTERN " + std::to_string(variant) + "\n";
    return h;
}

/// Every program the renderer links: a test builds each in both dialects (the mesh program in
/// each of its variants).
struct ProgramSource {
    // The three pointers refer to string constants that live as long as the program, so entries
    // can be copied freely and nothing has to be released.
    const char* name;
    // Both sources are stored without a header; on their own they have no `#version` line and
    // would be compiled as a much older GLSL.
    const char* vs;
    const char* fs;
};
// The mesh program has one entry although it is built many times over: its variants differ only in
// what `MeshHeader` puts in front. Whoever walks this table has to loop over 0 to `kAnyPattern`
// for that entry. A new program belongs here as well, or the walk over both dialects passes it by.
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
