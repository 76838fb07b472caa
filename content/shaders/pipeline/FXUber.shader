{
  "name": "Showroom/FX/Uber",
  "queue": "Overlay",
  "properties": [
    { "name": "_MainTex", "type": "Texture2D", "default": "black" },
    { "name": "_Lut2D", "type": "Texture2D", "default": "black" },
    { "name": "_Lut2D_Params", "type": "Vector", "default": [0, 0, 0, 0] },
    { "name": "_PostExposure", "type": "Float", "default": 1 },
    { "name": "curveParams", "type": "Vector", "default": [2.51, 0.03, 2.43, 0.59] },
    { "name": "curveBase", "type": "Float", "default": 0 },
    { "name": "_BloomTex", "type": "Texture2D", "default": "black" },
    { "name": "_BloomIntensity", "type": "Float", "default": 0 },
    { "name": "_ChromaticAberration_Amount", "type": "Float", "default": 0 },
    { "name": "_ChromaticAberration_SpectralLut", "type": "Texture2D", "default": "white" },
    { "name": "_ChromaticAberration_filterA", "type": "Color", "default": [0, 0, 1, 1] },
    { "name": "_ChromaticAberration_filterB", "type": "Color", "default": [0, 1, 0, 1] },
    { "name": "_ChromaticAberration_filterC", "type": "Color", "default": [1, 0, 0, 1] },
    { "name": "_Vignette_Color", "type": "Color", "default": [0, 0, 0, 0] },
    { "name": "_Vignette_Exponent", "type": "Float", "default": 2 },
    { "name": "_FG_Color", "type": "Color", "default": [0, 0, 0, 0] },
    { "name": "_FG_Exponent", "type": "Float", "default": 1 },
    { "name": "bgColorOverride", "type": "Color", "default": [0, 0, 0, 0] }
  ],
  "keywords": ["CHROMATIC_ABERRATION_LOW", "BLOOM_CHROMATIC_ABERRATION", "USE_RGBM"],
  "include": ["fullscreen"],
  "passes": [
    { "name": "Uber", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag" }
  ]
}
@@ fullscreen
// The effect stack's uber pass: the scene colour from "_MainTex" with, each only when its module set it,
// chromatic aberration (amount > 0), exposure, the bloom pyramid "_BloomTex" inside "rectRenderClipBloom",
// the vignette, the grading table "_Lut2D" (its params' z > 0), the rational tone curve (curveBase > 0),
// the foreground tint and the background override (both read the scene alpha as coverage); clamped to the
// displayable range of the 8-bit targets that follow, alpha passed through. Placed like every stack draw
// by "rectRenderClip" and "flipY"; those and "rectRenderClipBloom" are globals only.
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
uniform sampler2D _MainTex;
uniform sampler2D _Lut2D;
uniform vec4 _Lut2D_Params;
uniform float _PostExposure;
uniform vec4 curveParams;
uniform float curveBase;
uniform sampler2D _BloomTex;
uniform float _BloomIntensity;
uniform vec4 rectRenderClipBloom;
uniform float _ChromaticAberration_Amount;
uniform sampler2D _ChromaticAberration_SpectralLut;
uniform vec4 _ChromaticAberration_filterA;
uniform vec4 _ChromaticAberration_filterB;
uniform vec4 _ChromaticAberration_filterC;
uniform vec4 _Vignette_Color;
uniform float _Vignette_Exponent;
uniform vec4 _FG_Color;
uniform float _FG_Exponent;
uniform vec4 bgColorOverride;
in vec2 v_uv;
out vec4 fragColor;

vec3 decodeRGBM(vec4 c) { return c.rgb * c.a * 8.0; }

vec3 sampleBloom(vec2 uv) {
#if defined(USE_RGBM)
    return decodeRGBM(texture(_BloomTex, uv));
#else
    return texture(_BloomTex, uv).rgb;
#endif
}

// The end of the fringe at `uv`: it grows with the square of the distance from the centre.
vec2 fringeStep(vec2 uv) {
    vec2 centred = uv * 2.0 - 1.0;
    return -centred * dot(centred, centred) * _ChromaticAberration_Amount / 3.0;
}

vec3 chromaticScene(vec2 uv) {
    vec2 d = fringeStep(uv);
#if defined(CHROMATIC_ABERRATION_LOW)
    vec3 a = _ChromaticAberration_filterA.rgb, b = _ChromaticAberration_filterB.rgb, c = _ChromaticAberration_filterC.rgb;
    vec3 sum = texture(_MainTex, uv).rgb * a + texture(_MainTex, uv + d).rgb * b + texture(_MainTex, uv + 2.0 * d).rgb * c;
    return sum / max(a + b + c, vec3(1e-4));
#else
    vec3 sum = vec3(0.0), weight = vec3(0.0);
    for (int i = 0; i < 6; ++i) {
        float t = (float(i) + 0.5) / 6.0;
        vec3 w = texture(_ChromaticAberration_SpectralLut, vec2(t, 0.5)).rgb;
        sum += texture(_MainTex, uv + d * 3.0 * t).rgb * w;
        weight += w;
    }
    return sum / max(weight, vec3(1e-4));
#endif
}

vec3 chromaticBloom(vec2 uv) {
    vec2 d = fringeStep(uv);
    vec3 a = _ChromaticAberration_filterA.rgb, b = _ChromaticAberration_filterB.rgb, c = _ChromaticAberration_filterC.rgb;
    vec3 sum = sampleBloom(uv) * a + sampleBloom(uv + d) * b + sampleBloom(uv + 2.0 * d) * c;
    return sum / max(a + b + c, vec3(1e-4));
}

// The table's input encoding: the inverse of the baking shader's exp2(14 t - 9) - exp2(-9).
vec3 encodeCell(vec3 c) { return (log2(c + exp2(-9.0)) + 9.0) / 14.0; }

vec3 applyLut(vec3 c) {
    float n = _Lut2D_Params.z;
    vec3 s = clamp(encodeCell(max(c, vec3(0.0))), 0.0, 1.0) * n;
    float slice = min(floor(s.b), n - 1.0);
    float f = s.b - slice;
    vec2 uv0 = vec2((s.r + 0.5 + slice * (n + 1.0)) * _Lut2D_Params.x, (s.g + 0.5) * _Lut2D_Params.y);
    vec2 uv1 = uv0 + vec2((n + 1.0) * _Lut2D_Params.x, 0.0);
    return mix(texture(_Lut2D, uv0).rgb, texture(_Lut2D, uv1).rgb, f);
}

vec3 toneCurve(vec3 x) {
    x = max(x, vec3(0.0));
    return x * (curveParams.x * x + curveParams.y) / (x * (curveParams.z * x + curveParams.w) + curveBase);
}

void main() {
    vec4 scene = texture(_MainTex, v_uv);
    vec3 c = _ChromaticAberration_Amount > 0.0 ? chromaticScene(v_uv) : scene.rgb;
    c *= _PostExposure;
    if (_BloomIntensity > 0.0) {
        vec2 outside = abs(v_uv - rectRenderClipBloom.xy) * rectRenderClipBloom.zw;
        float inside = clamp(1000.0 - max(outside.x, outside.y), 0.0, 1.0);
#if defined(BLOOM_CHROMATIC_ABERRATION)
        vec3 bloom = _ChromaticAberration_Amount > 0.0 ? chromaticBloom(v_uv) : sampleBloom(v_uv);
#else
        vec3 bloom = sampleBloom(v_uv);
#endif
        c += bloom * _BloomIntensity * inside;
    }
    float corner = clamp(length(v_uv - 0.5) * 1.41421356, 0.0, 1.0);
    c = mix(c, c * _Vignette_Color.rgb, _Vignette_Color.a * pow(corner, _Vignette_Exponent));
    if (_Lut2D_Params.z > 0.0) c = applyLut(c);
    if (curveBase > 0.0) c = toneCurve(c);
    float coverage = clamp(scene.a, 0.0, 1.0);
    c = mix(c, _FG_Color.rgb, _FG_Color.a * pow(coverage, _FG_Exponent));
    c = mix(c, bgColorOverride.rgb, bgColorOverride.a * (1.0 - coverage));
    fragColor = vec4(clamp(c, 0.0, 1.0), coverage);
}
