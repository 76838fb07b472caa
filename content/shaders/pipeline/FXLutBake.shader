{
  "name": "Showroom/FX/LutBake",
  "queue": "Overlay",
  "properties": [
    { "name": "_Lut2D_Params", "type": "Vector", "default": [32, 0.00048828125, 0.015625, 1.032258] },
    { "name": "_ColorBalance", "type": "Vector", "default": [1, 1, 1, 0] },
    { "name": "_ColorFilter", "type": "Color", "default": [1, 1, 1, 1] },
    { "name": "_HueSatCon", "type": "Vector", "default": [0, 1, 1, 0] },
    { "name": "_ChannelMixerRed", "type": "Vector", "default": [1, 0, 0, 0] },
    { "name": "_ChannelMixerGreen", "type": "Vector", "default": [0, 1, 0, 0] },
    { "name": "_ChannelMixerBlue", "type": "Vector", "default": [0, 0, 1, 0] },
    { "name": "_Lift", "type": "Vector", "default": [0, 0, 0, 0] },
    { "name": "_InvGamma", "type": "Vector", "default": [1, 1, 1, 0] },
    { "name": "_Gain", "type": "Vector", "default": [1, 1, 1, 0] }
  ],
  "keywords": ["TONEMAPPING_NEUTRAL", "TONEMAPPING_ACES"],
  "include": ["fullscreen"],
  "passes": [
    { "name": "Bake", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag" }
  ]
}
@@ fullscreen
// Bakes the colour-grading table: a 1024 x 32 strip of 32 slices of 32 x 32 cells (red across a slice,
// green up, blue from slice to slice). Each cell's coordinate t (0..1 per channel) stands for the linear
// colour exp2(14 t - 9) - exp2(-9) (0 to about 32), so the table grades HDR input; the uber pass encodes
// its colour the same way before the lookup. Placed like every stack draw (globals only).
precision highp float;

@@ vert
uniform vec4 rectRenderClip;
uniform float flipY;
in vec3 a_position;
out vec2 v_uv;

void main() {
    vec2 p = a_position.xy * rectRenderClip.zw + rectRenderClip.xy;
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p.x, flipY > 0.5 ? -p.y : p.y, 0.0, 1.0);
}

@@ frag
uniform vec4 _Lut2D_Params;
uniform vec4 _ColorBalance;
uniform vec4 _ColorFilter;
uniform vec4 _HueSatCon;
uniform vec4 _ChannelMixerRed;
uniform vec4 _ChannelMixerGreen;
uniform vec4 _ChannelMixerBlue;
uniform vec4 _Lift;
uniform vec4 _InvGamma;
uniform vec4 _Gain;
out vec4 fragColor;

// Linear Rec. 709 to the LMS cone space of the white-balance factors (CAT02 after the sRGB-to-XYZ
// matrix), and back. Columns as GLSL reads them.
const mat3 linearToLMS = mat3(0.39047250, 0.07092586, 0.02314268,
                              0.54990437, 0.96310739, 0.12801221,
                              0.00890159, 0.00135809, 0.93605194);
const mat3 lmsToLinear = mat3(2.85831110, -0.21043478, -0.04188950,
                              -1.62870796, 1.15841493, -0.11815433,
                              -0.02481870, 0.00032046, 1.06888657);
const vec3 lumaWeights = vec3(0.2126, 0.7152, 0.0722);

vec3 decodeCell(vec3 t) { return exp2(t * 14.0 - 9.0) - exp2(-9.0); }

// Rotation about the grey axis by `turns` of a full circle: shifts the hue, keeps grey and luminance
// roughly, and is exact identity at 0.
vec3 rotateHue(vec3 c, float turns) {
    float a = turns * 6.28318531;
    vec3 k = vec3(0.57735027);
    float cs = cos(a);
    return c * cs + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - cs);
}

// Filmic curve x(ax + b) / (x(cx + d) + e) with the usual fitted coefficients of the ACES reference.
vec3 tonemapACES(vec3 x) {
    return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

// Khronos PBR Neutral: colours up to 0.76 pass unchanged (less a small offset that keeps blacks black),
// brighter ones are compressed towards 1 and desaturated a little, so base colours keep their hue.
vec3 tonemapNeutral(vec3 c) {
    const float start = 0.8 - 0.04;
    const float desaturation = 0.15;
    float x = min(c.r, min(c.g, c.b));
    float offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
    c -= offset;
    float peak = max(c.r, max(c.g, c.b));
    if (peak < start) return clamp(c, 0.0, 1.0);
    const float d = 1.0 - start;
    float newPeak = 1.0 - d * d / (peak + d - start);
    c *= newPeak / peak;
    float g = 1.0 - 1.0 / (desaturation * (peak - newPeak) + 1.0);
    return clamp(mix(c, vec3(newPeak), g), 0.0, 1.0);
}

vec3 grade(vec3 c) {
    c = lmsToLinear * ((linearToLMS * c) * _ColorBalance.xyz);
    c *= _ColorFilter.rgb;
    c = vec3(dot(c, _ChannelMixerRed.xyz), dot(c, _ChannelMixerGreen.xyz), dot(c, _ChannelMixerBlue.xyz));
    c = c * _Gain.rgb + _Lift.rgb;
    c = sign(c) * pow(abs(c), _InvGamma.rgb);
    c = rotateHue(c, _HueSatCon.x);
    float luma = dot(c, lumaWeights);
    c = luma + (c - luma) * _HueSatCon.y;
    // Contrast about middle grey, in log space.
    c = 0.18 * pow(max(c, vec3(1e-6)) / 0.18, vec3(_HueSatCon.z));
#if defined(TONEMAPPING_ACES)
    c = tonemapACES(c);
#elif defined(TONEMAPPING_NEUTRAL)
    c = tonemapNeutral(c);
#endif
    return max(c, vec3(0.0));
}

void main() {
    int size = int(_Lut2D_Params.x + 0.5);
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 cell = vec3(float(p.x % size), float(p.y), float(p.x / size));
    vec3 t = cell / float(size - 1);
    fragColor = vec4(grade(decodeCell(t)), 1.0);
}
