{
  "name": "Showroom/ReflectionFilter",
  "queue": "Background",
  "properties": [
    { "name": "mipmap", "type": "Int", "default": 0 },
    { "name": "_MainTexCube", "type": "Cubemap", "default": "black" },
    { "name": "_MainTex", "type": "Texture2D", "default": "black" }
  ],
  "include": ["filter"],
  "passes": [
    { "name": "PositiveX", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "facePX" },
    { "name": "NegativeX", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "faceNX" },
    { "name": "PositiveY", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "facePY" },
    { "name": "NegativeY", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "faceNY" },
    { "name": "PositiveZ", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "facePZ" },
    { "name": "NegativeZ", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "faceNZ" },
    { "name": "Octahedral", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "octahedral" },
    { "name": "OctahedralMirror", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "octahedralMirror" }
  ]
}
@@ filter
// Specular prefilter of an environment for reflection maps (split-sum, view = normal = reflection):
// texel n of mip level m holds the GGX-weighted average of the source around n, with perceptual
// roughness m / roughestMip (the level 8 texels across), so mip 0 is the source itself.
// Source and target have the same size. Passes 0-5 write one cube face each (the face's number is the
// pass), in the device's cube convention; pass 6 writes an octahedral map, pass 7 its mirrored
// (upper-hemisphere) variant, both from a full octahedral source in "_MainTex".
precision highp float;
precision highp int;

uniform int mipmap;
uniform samplerCube _MainTexCube;
uniform sampler2D _MainTex;

const float PI = 3.14159265359;
// Sample directions per texel. On a source without mips the roughest levels keep some noise (up to
// about a fifth of the value for hard-edged sources); a source with mips is read at wider levels.
const int SAMPLE_COUNT = 96;

// Cube face direction through (u, v), v = 0 the first (bottom) row; the same table as the CPU side.
vec3 faceDirection(int face, vec2 uv) {
    float s = 2.0 * uv.x - 1.0;
    float t = 2.0 * uv.y - 1.0;
    vec3 d;
    if (face == 0) d = vec3(1.0, -t, -s);
    else if (face == 1) d = vec3(-1.0, -t, s);
    else if (face == 2) d = vec3(s, 1.0, t);
    else if (face == 3) d = vec3(s, -1.0, -t);
    else if (face == 4) d = vec3(s, -t, 1.0);
    else d = vec3(-s, -t, -1.0);
    return normalize(d);
}

// Octahedral layout: +Y at the centre, -Y at the four corners, x and z across the square.
vec2 octahedralEncode(vec3 d) {
    d /= abs(d.x) + abs(d.y) + abs(d.z);
    vec2 p = d.xz;
    if (d.y < 0.0) p = (1.0 - abs(p.yx)) * vec2(p.x >= 0.0 ? 1.0 : -1.0, p.y >= 0.0 ? 1.0 : -1.0);
    return p * 0.5 + 0.5;
}

vec3 octahedralDecode(vec2 uv) {
    vec2 p = uv * 2.0 - 1.0;
    vec3 d = vec3(p.x, 1.0 - abs(p.x) - abs(p.y), p.y);
    if (d.y < 0.0) d.xz = (1.0 - abs(d.zx)) * vec2(d.x >= 0.0 ? 1.0 : -1.0, d.z >= 0.0 ? 1.0 : -1.0);
    return normalize(d);
}

// Mirrored layout: the upper hemisphere fills the square (the octahedron's top diamond turned by 45
// degrees); a lower direction reads its mirror image above the horizon.
vec3 mirroredDecode(vec2 uv) {
    vec2 q = uv * 2.0 - 1.0;
    vec2 p = vec2(q.x + q.y, q.x - q.y) * 0.5;
    return normalize(vec3(p.x, 1.0 - abs(p.x) - abs(p.y), p.y));
}

float radicalInverse(uint bits) {
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return float(bits) * 2.3283064365386963e-10;
}

// Half vector around n for GGX with alpha a = roughness².
vec3 sampleGGX(int i, float a, vec3 n) {
    vec2 xi = vec2((float(i) + 0.5) / float(SAMPLE_COUNT), radicalInverse(uint(i)));
    float phi = 2.0 * PI * xi.x;
    float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (a * a - 1.0) * xi.y));
    float sinTheta = sqrt(1.0 - cosTheta * cosTheta);
    vec3 h = vec3(sinTheta * cos(phi), sinTheta * sin(phi), cosTheta);
    vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 tx = normalize(cross(up, n));
    vec3 ty = cross(n, tx);
    return normalize(tx * h.x + ty * h.y + n * h.z);
}

float distributionGGX(float nDotH, float a) {
    float a2 = a * a;
    float d = nDotH * nDotH * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}

// The level of roughness 1: the one whose faces are 8 texels across (the last on smaller targets), so that
// the roughest reflections keep the environment's broad up-down and side-to-side changes; the levels
// below it hold roughness 1 too. The car shaders read the levels with the same rule.
float roughestMip(float size) {
    float levels = floor(log2(size));
    return levels > 3.0 ? levels - 3.0 : levels;
}

float roughnessOf(float size) {
    float last = roughestMip(size);
    return last > 0.0 ? clamp(float(mipmap) / last, 0.0, 1.0) : 0.0;
}

// Source level for a sample of probability density pdf, so that sparse samples read wider texels
// (used when the source has mips; without them the device reads level 0).
float sourceLod(float pdf, float texelSolidAngle) {
    float sampleSolidAngle = 1.0 / (float(SAMPLE_COUNT) * pdf + 1e-6);
    return max(0.5 * log2(sampleSolidAngle / texelSolidAngle) + 1.0, 0.0);
}

vec3 prefilterCube(vec3 n) {
    float size = float(textureSize(_MainTexCube, 0).x);
    float roughness = roughnessOf(size);
    if (roughness <= 0.0) return textureLod(_MainTexCube, n, 0.0).rgb;
    float a = roughness * roughness;
    float texelSolidAngle = 4.0 * PI / (6.0 * size * size);
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    for (int i = 0; i < SAMPLE_COUNT; ++i) {
        vec3 h = sampleGGX(i, a, n);
        float nDotH = max(dot(n, h), 0.0);
        vec3 l = 2.0 * nDotH * h - n;
        float nDotL = dot(n, l);
        if (nDotL > 0.0) {
            float lod = sourceLod(distributionGGX(nDotH, a) * 0.25, texelSolidAngle);
            sum += textureLod(_MainTexCube, l, lod).rgb * nDotL;
            weight += nDotL;
        }
    }
    return sum / max(weight, 1e-6);
}

vec3 prefilterOctahedral(vec3 n) {
    vec2 size = vec2(textureSize(_MainTex, 0));
    float roughness = roughnessOf(max(size.x, size.y));
    if (roughness <= 0.0) return textureLod(_MainTex, octahedralEncode(n), 0.0).rgb;
    float a = roughness * roughness;
    float texelSolidAngle = 4.0 * PI / (size.x * size.y);
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    for (int i = 0; i < SAMPLE_COUNT; ++i) {
        vec3 h = sampleGGX(i, a, n);
        float nDotH = max(dot(n, h), 0.0);
        vec3 l = 2.0 * nDotH * h - n;
        float nDotL = dot(n, l);
        if (nDotL > 0.0) {
            float lod = sourceLod(distributionGGX(nDotH, a) * 0.25, texelSolidAngle);
            sum += textureLod(_MainTex, octahedralEncode(l), lod).rgb * nDotL;
            weight += nDotL;
        }
    }
    return sum / max(weight, 1e-6);
}

@@ vert
in vec3 a_position;
out vec2 v_uv;

void main() {
    v_uv = a_position.xy * 0.5 + 0.5;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}

@@ facePX
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(prefilterCube(faceDirection(0, v_uv)), 1.0); }

@@ faceNX
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(prefilterCube(faceDirection(1, v_uv)), 1.0); }

@@ facePY
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(prefilterCube(faceDirection(2, v_uv)), 1.0); }

@@ faceNY
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(prefilterCube(faceDirection(3, v_uv)), 1.0); }

@@ facePZ
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(prefilterCube(faceDirection(4, v_uv)), 1.0); }

@@ faceNZ
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(prefilterCube(faceDirection(5, v_uv)), 1.0); }

@@ octahedral
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(prefilterOctahedral(octahedralDecode(v_uv)), 1.0); }

@@ octahedralMirror
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(prefilterOctahedral(mirroredDecode(v_uv)), 1.0); }
