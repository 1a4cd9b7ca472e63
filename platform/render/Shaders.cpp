/*
 * Builds GLSL source text for the mesh, sky, water and flat passes by joining string pieces. The
 * scene passes start with the shared Frame block, then take the helper chunks they call, then
 * their own body; the flat pass stands alone and gets its matrix as a plain uniform. Vertex and
 * fragment sources work in pairs: what one declares as out, the other reads as in under the same
 * name and type, so a change to one side has to be made on both. Chunks must keep their order,
 * because GLSL needs a name declared before it is used.
 */
#include "platform/render/Shaders.h"

namespace engine::shaders {
namespace {

// Per-frame values every program shares (std140: all vec4 and mat4).
const char* kFrame = R"(layout(std140) uniform Frame {
    mat4 uViewProj;
    mat4 uInvViewProj;
    vec4 uCamPos;      // w: game time, seconds (wrapped hourly)
    vec4 uSunDir;      // the way the light travels
    vec4 uSunColor;
    vec4 uAmbient;
    vec4 uFogColor;    // w: 0 off, 1 linear, 2 exponential, 3 exponential squared
    vec4 uFogParams;   // density, start, end, an underwater look
    vec4 uSkyTop;
    vec4 uSkyHorizon;
    vec4 uSkyBottom;
    vec4 uWater;       // level, present, caustics strength, camera below the surface
};
)";

// Fog and sky helpers, to be joined after kFrame because they read its uniforms. fogVisibility
// gives the share of the surface's own colour that survives: with linear fog from 50 to 250, a
// distance of 150 gives (250 - 150) / 200 = 0.5. The mode travels as a float, so 0.5 is added
// before truncating, and the 0.001 floor keeps the division finite when start and end are equal.
// skyGradient expects a unit vector, since it takes dir.y as the height above the horizon; the
// square root makes the colour turn quickly there, already half way to the top colour at h = 0.25.
const char* kCommon = R"(
float fogVisibility(float d) {
    int mode = int(uFogColor.w + 0.5);
    if (mode == 1) return clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 0.001), 0.0, 1.0);
    if (mode == 2) return exp(-uFogParams.x * d);
    if (mode == 3) { float k = uFogParams.x * d; return exp(-k * k); }
    return 1.0;
}
vec3 applyFog(vec3 c, float d) { return mix(uFogColor.rgb, c, fogVisibility(d)); }
vec3 skyGradient(vec3 dir) {
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(uSkyHorizon.rgb, uSkyTop.rgb, pow(clamp(h, 0.0, 1.0), 0.5))
                      : mix(uSkyHorizon.rgb, uSkyBottom.rgb, pow(clamp(-h, 0.0, 1.0), 0.4));
    // The horizon melts into the fog so the far sea has no edge; under water
    // the fog is all there is level with the eye, so the sea bed's far edge
    // meets exactly its colour and leaves no seam.
    if (int(uFogColor.w + 0.5) != 0) {
        if (uFogParams.w > 0.5) c = mix(c, uFogColor.rgb, h < 0.0 ? 1.0 : exp(-h * 3.0));
        else c = mix(c, uFogColor.rgb, exp(-abs(h) * 9.0) * 0.85);
    }
    return c;
}
)";

// The sea's waves, as WaterSurface::waves() describes them, on the grid
// WaterSurface draws: warped so cells shrink toward the middle.
const char* kWaves = R"(
uniform vec4 uWaveA[4];  // direction xy, wave number, amplitude
uniform vec4 uWaveB[4];  // angular speed, phase
uniform vec3 uOrigin;    // centre x, level, centre z
uniform float uSize;
uniform float uResolution;
float wavePhase(int i, vec2 xz) { return dot(uWaveA[i].xy, xz) * uWaveA[i].z + uWaveB[i].x * uCamPos.w + uWaveB[i].y; }
// The waves' amplitudes where the grid point `grid` (-0.5 .. 0.5) lies: a
// wave moves the surface only where the grid holds a few points of it; the
// warp 2u|u| spreads cells by 4|u| / resolution.
vec4 keptAmplitudes(vec2 grid) {
    vec2 u = sqrt(abs(grid) * 0.5);
    float cell = uSize * 4.0 * max(max(u.x, u.y), 0.5 / uResolution) / uResolution;
    vec4 a;
    for (int i = 0; i < 4; ++i) {
        float wl = 6.2831853 / uWaveA[i].z;
        a[i] = uWaveA[i].w * clamp((wl / cell - 3.0) / 3.0, 0.0, 1.0);
    }
    return a;
}
vec4 wavePhases(vec2 xz) { return vec4(wavePhase(0, xz), wavePhase(1, xz), wavePhase(2, xz), wavePhase(3, xz)); }
)";

}  // namespace

// The instance matrix arrives as four column vectors, because an attribute slot holds at most a
// vec4. The cofactors keep normals square to the surface under uneven scale: with x stretched by
// 2, the normal (1, 1, 0) becomes (1, 2, 0), the same direction the inverse transpose gives as
// (0.5, 1, 0). Multiplying by the determinant's sign turns normals back outward on mirrored
// instances. The result is not unit length, so the fragment stage normalises it. vEmissive is flat
// because its value is the same over the whole instance.
std::string meshVertex() {
    return std::string(kFrame) + R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmissive;  // rgb, w: unlit
layout(location = 10) in vec4 iUv;       // offset xy, scale zw
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
flat out vec4 vEmissive;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    mat3 a = mat3(m);
    // The cofactor matrix turns normals like the inverse transpose, without a division.
    mat3 cof = mat3(cross(a[1], a[2]), cross(a[2], a[0]), cross(a[0], a[1]));
    vNormal = cof * aNormal * sign(dot(a[0], cross(a[1], a[2])));
    vWorld = w.xyz;
    vColor = aColor * iColor;
    vUv = aUv * iUv.zw + iUv.xy;
    vEmissive = iEmissive;
    gl_Position = uViewProj * w;
}
)";
}

// Lights one pixel with ambient, sun and a highlight, or skips all three when vEmissive.w is above
// 0.5; emissive colour and fog apply either way. The normal is flipped on back faces so that both
// sides of a thin surface are lit. Ambient runs from 1.0 for a face looking up to 0.44 for one
// looking down. Below the water level the sun is dimmed by depth, to about 0.64 at 10 units,
// before the highlight uses it. The step term removes highlights from faces turned away from the
// sun. Fog changes the colour but leaves alpha alone, so blending still works.
std::string meshFragment() {
    return std::string(kFrame) + kCommon + R"(
uniform sampler2D uTex;
uniform sampler2D uCaustics;
uniform int uHasTex;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
flat in vec4 vEmissive;
out vec4 frag;
void main() {
    vec4 base = vColor;
    if (uHasTex != 0) base *= texture(uTex, vUv);
    float dist = length(uCamPos.xyz - vWorld);
    vec3 col;
    if (vEmissive.w > 0.5) {
        col = base.rgb;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 l = -uSunDir.xyz;
        float diff = max(dot(n, l), 0.0);
        vec3 sun = uSunColor.rgb;
        float t = uCamPos.w;
        if (uWater.y > 0.5 && vWorld.y < uWater.x) {
            // Under the surface the sun fades with depth and dances in caustics.
            float depth = uWater.x - vWorld.y;
            float fade = exp(-depth * 0.045);
            // Sand a hand's depth under the waves is wet, not lit up: caustics grow in with depth.
            float shallow = smoothstep(0.1, 1.2, depth);
            float c1 = texture(uCaustics, vWorld.xz * 0.085 + vec2(t * 0.031, t * 0.022)).r;
            float c2 = texture(uCaustics, vWorld.xz * 0.063 - vec2(t * 0.017, -t * 0.027)).r;
            float caustic = min(c1, c2) * 2.2 + c1 * c2;
            sun *= fade;
            diff = diff * 0.8 + caustic * uWater.z * max(n.y, 0.0) * fade * shallow;
        }
        vec3 amb = uAmbient.rgb * (0.72 + 0.28 * n.y);
        vec3 v = normalize(uCamPos.xyz - vWorld);
        vec3 h = normalize(v + l);
        float specular = pow(max(dot(n, h), 0.0), 40.0) * 0.18 * step(0.0, dot(n, l));
        col = base.rgb * (amb + sun * diff) + sun * specular;
    }
    col += vEmissive.rgb;
    frag = vec4(applyFog(col, dist), base.a);
}
)";
}

// Needs no vertex buffer: the three vertex indices give the corners (-1, -1), (3, -1) and (-1, 3),
// whose triangle contains the whole -1 to 1 square. With z equal to w the depth comes out as 1,
// right on the far plane, so a strict less test against a buffer cleared to 1 would reject the
// sky. vNdc carries the screen position on to skyFragment, which turns it into a view direction.
std::string skyVertex() {
    return std::string(kFrame) + R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
}

// Finds the view ray by taking the pixel's far plane point back to world space, with the divide by
// w that a perspective matrix needs, and subtracting the camera position. Clouds are looked up
// where the ray meets a flat layer overhead; the 0.12 keeps that division finite at the horizon,
// and noise below 0.5 leaves clear sky. The sun is three powers of the same cosine: a tight disc,
// a halo and a broad glow, together 5.47 times the sun colour at the centre. No fog is applied
// here because skyGradient has already mixed it in.
std::string skyFragment() {
    return std::string(kFrame) + kCommon + R"(
uniform sampler2D uNoise;
in vec2 vNdc;
out vec4 frag;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos.xyz);
    vec3 col = skyGradient(dir);
    vec3 l = -uSunDir.xyz;
    float s = max(dot(dir, l), 0.0);
    if (uFogParams.w < 0.5) {
        if (dir.y > 0.0) {
            // Soft clouds drifting with game time, thinning toward the horizon.
            vec2 uv = dir.xz / (dir.y + 0.12) * 0.18 + vec2(uCamPos.w * 0.002, uCamPos.w * 0.001);
            float n = texture(uNoise, uv).r;
            float cloud = smoothstep(0.5, 0.8, n) * smoothstep(0.0, 0.25, dir.y);
            col = mix(col, vec3(1.0, 0.99, 0.97) * (0.9 + 0.1 * s), cloud * 0.75);
        }
        col += uSunColor.rgb * (pow(s, 900.0) * 5.0 + pow(s, 90.0) * 0.35 + pow(s, 8.0) * 0.12);
    } else {
        // Under water the sun is a soft glow above.
        col += uSunColor.rgb * pow(s, 16.0) * 0.35 * max(dir.y, 0.0);
    }
    frag = vec4(col, 1.0);
}
)";
}

std::string waterVertex(bool shore) {
    return std::string(shore ? "#define SHORE 1\n" : "#define SHORE 0\n") + kFrame + kCommon + kWaves + R"(
layout(location = 0) in vec2 aGrid;  // -0.5 .. 0.5, denser toward the middle
out vec3 vWorld;
out vec2 vSlope;  // the waves' slope, worked out per vertex (the waves are long next to the grid's cells)
out float vFog;
out float vDetail;
#if SHORE
// For the water's edge on a shore: the two long waves' phases (linear in
// x and z, so exact per pixel) and amplitudes; the short ones' height and
// how far the edge holds back from the drawn one, wavering along the shore.
out vec4 vLong;
out vec2 vShore;
#endif
void main() {
    vec2 xz = uOrigin.xz + aGrid * uSize;
    vec4 amp = keptAmplitudes(aGrid), phase = wavePhases(xz), lift = amp * sin(phase);
    float h = lift.x + lift.y + lift.z + lift.w;
#if SHORE
    vLong = vec4(phase.xy, amp.xy);
    float waver = 0.5 + 0.25 * sin(xz.x * 0.29 + 1.3) + 0.15 * sin(xz.x * 0.83 + 0.4);
    float reach = uWaveA[0].w + uWaveA[1].w + uWaveA[2].w + uWaveA[3].w;
    vShore = vec2(lift.z + lift.w, 0.03 + reach * (0.12 + 0.08 * waver));
#endif
    vWorld = vec3(xz.x, uOrigin.y + h, xz.y);
    // Each wave's slope fades once a pixel spans too much of it.
    float dist = length(uCamPos.xyz - vWorld);
    vec2 slope = vec2(0.0);
    for (int i = 0; i < 4; ++i) {
        float wl = 6.2831853 / uWaveA[i].z;
        float fade = clamp((wl / (dist * 0.004 + 0.001) - 2.0) / 2.0, 0.0, 1.0);
        slope += uWaveA[i].xy * (uWaveA[i].w * uWaveA[i].z * cos(wavePhase(i, xz)) * fade);
    }
    vSlope = slope;
    // Fog and the ripples' strength change slowly across the dense grid:
    // worked out here, they cost nothing per pixel.
    vFog = fogVisibility(dist);
    vDetail = 6.0 * clamp(1.0 - dist / 300.0, 0.1, 1.0);
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";
}

// Shades the sea from above or below, chosen by uWater.w. skyAbove repeats the upper half of
// skyGradient, as kCommon is not joined here; the two must stay in step or reflections stop
// matching the sky. Reflection grows from 0.02 seen straight on to 1 at a grazing angle. As fog
// closes in, alpha goes to 1 so nothing shows through the far sea. On a shore the ground height
// comes from its plane, so uShore.y must not be zero: normal (0.6, 0.8, 0) with distance 0 puts
// the ground at -3 where x is 4. Water fades out as its depth there nears zero.
std::string waterFragment(bool shore) {
    return std::string(shore ? "#define SHORE 1\n" : "#define SHORE 0\n") + kFrame + kWaves + R"(
uniform vec3 uShallow;
uniform vec3 uDeep;
uniform vec3 uCeiling;
uniform float uOpacity;
#if SHORE
uniform vec4 uShore;      // the shore's ground: normal xyz (up), w its distance
uniform vec4 uShoreSpan;  // where that ground lies: min x, max x, min z, max z
in vec4 vLong;
in vec2 vShore;
#endif
in vec3 vWorld;
in vec2 vSlope;
in float vFog;
in float vDetail;
out vec4 frag;
uniform sampler2D uRipples;  // rg: slope of the noise, b: the noise
// The sea fills most of the screen, so its pixels are kept lean for a
// software rasteriser: whole powers by multiplication, one branch of the
// sky's gradient (reflections always look up), fog from the vertices.
float pow5(float x) { float x2 = x * x; return x2 * x2 * x; }
vec3 skyAbove(float h) {
    vec3 c = mix(uSkyHorizon.rgb, uSkyTop.rgb, sqrt(h));
    if (int(uFogColor.w + 0.5) != 0) c = mix(c, uFogColor.rgb, uFogParams.w > 0.5 ? exp(-h * 3.0) : exp(-h * 9.0) * 0.85);
    return c;
}
void main() {
    float t = uCamPos.w;
    vec3 toCam = uCamPos.xyz - vWorld;
    vec3 v = normalize(toCam);
    // Small ripples on top, from two drifting layers of a slope texture.
    vec2 uv1 = vWorld.xz * 0.045 + vec2(t * 0.012, t * 0.008);
    vec2 uv2 = vWorld.xz * 0.11 - vec2(t * 0.010, -t * 0.014);
    vec4 t1 = texture(uRipples, uv1), t2 = texture(uRipples, uv2);
    vec2 g = (t1.rg - 0.5) * 0.25 + (t2.rg - 0.5) * 0.175;
    vec3 n = normalize(vec3(-vSlope.x - g.x * vDetail, 1.0, -vSlope.y - g.y * vDetail));
    vec3 l = -uSunDir.xyz;
    if (uWater.w < 0.5) {
        float ndv = max(dot(n, v), 0.0);
        float fres = 0.02 + 0.98 * pow5(1.0 - ndv);
        vec3 r = reflect(-v, n);
        r.y = abs(r.y);
        vec3 refl = skyAbove(clamp(r.y, 0.0, 1.0));
        vec3 body = mix(uDeep, uShallow, ndv * sqrt(ndv));
        body *= uAmbient.rgb * 1.1 + uSunColor.rgb * (0.35 + 0.4 * max(dot(n, l), 0.0));
        // Light through the backs of the waves.
        body += uShallow * 0.3 * clamp(dot(-v, l), 0.0, 1.0) * clamp((vWorld.y - uOrigin.y) * 2.0 + 0.3, 0.0, 1.0);
        vec3 col = mix(body, refl, clamp(fres * 0.9, 0.0, 1.0));
        // Sun glints: small and soft, not hard white blocks (s^260 and s^48 by squaring).
        float s = max(dot(r, l), 0.0);
        float s4 = s * s; s4 *= s4;
        float s16 = s4 * s4; s16 *= s16;
        float s48 = s16 * s16 * s16;
        float s256 = s16 * s16; s256 *= s256; s256 *= s256;
        // Rolled off towards white, so a crest facing the sun is a bright
        // sparkle with a falling edge rather than a flat clipped patch.
        float glint = s256 * s4 * 2.2 + s48 * 0.22;
        col += uSunColor.rgb * (glint / (1.0 + 0.6 * glint));
        float vis = clamp(vFog, 0.0, 1.0);
        float a = mix(1.0, mix(uOpacity, 1.0, fres), vis);
#if SHORE
        if (all(greaterThanEqual(vWorld.xz, uShoreSpan.xz)) && all(lessThanEqual(vWorld.xz, uShoreSpan.yw))) {
            float ground = (uShore.w - dot(uShore.xz, vWorld.xz)) / uShore.y;
            if (vWorld.y - ground < 1.0) {
                // The drawn surface bends only at grid points, and a gentle slope
                // stretches every bend into a corner of the water's edge: the
                // edge is found per pixel from the waves themselves, held back
                // from the drawn one by more than the triangles can stray.
                float depth = uOrigin.y + vLong.z * sin(vLong.x) + vLong.w * sin(vLong.y) + vShore.x - ground;
                float amp = uWaveA[0].w + uWaveA[1].w + uWaveA[2].w + uWaveA[3].w;
                float rip = t1.b * 0.6 + t2.b * 0.4;
                float d = depth - vShore.y - amp * 0.028 * (rip - 0.5);
                float edge = smoothstep(0.0, 0.035, d);
                // The last hand's depth is clear and pale over the sand, and a
                // lacy line of foam runs along the edge.
                float shallow = smoothstep(0.0, 0.6, d);
                float foam = (1.0 - smoothstep(0.02, 0.05 + 0.1 * rip, d)) * (0.6 + 0.4 * smoothstep(0.4, 0.65, rip));
                col = mix(col, uShallow * 1.25 + uSunColor.rgb * 0.08, (1.0 - shallow) * 0.45);
                col = mix(col, (uAmbient.rgb * 0.55 + uSunColor.rgb * 0.5) * 0.95, foam);
                a = mix(a * mix(0.45, 1.0, shallow), 0.92, foam) * edge;
            }
        }
#endif
        frag = vec4(mix(uFogColor.rgb, col, vis), a);
    } else {
        // From below: a bright window straight up, mirrored deep water at a
        // slant, both rippling with the surface (the noise of the same two layers).
        float up = -v.y;
        float window = smoothstep(0.5, 0.9, dot(-v, n));
        float rip = t1.b * 0.6 + t2.b * 0.4;
        float glitter = clamp((rip - 0.45) * 2.2, 0.0, 1.0);
        glitter *= glitter;
        vec3 col = mix(uFogColor.rgb * 1.4, uCeiling, window);
        col *= 0.75 + 0.5 * rip;
        col += uCeiling * glitter * (0.25 + 0.5 * window);
        float sv = max(dot(-v, l), 0.0);
        float s4 = sv * sv; s4 *= s4;
        float s16 = s4 * s4; s16 *= s16;
        col += uSunColor.rgb * s16 * s4 * 0.9 * max(up, 0.0);
        frag = vec4(mix(uFogColor.rgb, col, clamp(vFog, 0.0, 1.0)), mix(1.0, 0.92, window));
    }
}
)";
}

// Takes positions in whatever space uMatrix maps from: the blob shadows pass world positions with
// the view-projection matrix. The attribute order follows the fields of FlatVertex as drawShadows
// fills them: position, uv, colour, shape, radius. Interpolating aShape.xy over the quad gives
// each pixel its own offset from the centre, while half size and radius have to be equal at every
// corner to stay constant.
std::string flatVertex() {
    return R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;  // position from the quad's centre, half size
layout(location = 4) in float aRadius;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out float vRadius;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vRadius = aRadius;
    gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";
}

// Tints the texture by the vertex colour, then cuts the corners by the signed distance d to a
// rounded box, negative inside. For a half size of 50 by 20 and radius 8, the middle of the right
// edge gives q = (8, -12), d = 0 and half alpha; the square corner gives q = (8, 8), d = 3.3 and
// nothing. The soft edge is one unit of vShape wide, so it is one pixel when shapes are given in
// pixels. A radius of zero skips the cut, as the shadows do. Discarding empty pixels also keeps
// them from writing depth.
std::string flatFragment() {
    return R"(uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in float vRadius;
out vec4 frag;
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    if (vRadius > 0.0) {
        // Rounded corners with a one-pixel soft edge.
        vec2 q = abs(vShape.xy) - vShape.zw + vRadius;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    if (c.a <= 0.0) discard;
    frag = c;
}
)";
}

}  // namespace engine::shaders
