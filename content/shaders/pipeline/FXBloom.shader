{
  "name": "Showroom/FX/Bloom",
  "queue": "Overlay",
  "properties": [
    { "name": "_MainTex", "type": "Texture2D", "default": "black" },
    { "name": "_BaseTex", "type": "Texture2D", "default": "black" },
    { "name": "_BloomThreshold", "type": "Float", "default": 0.6 },
    { "name": "_Curve", "type": "Vector", "default": [0.3, 0.6, 0.4167, 0] },
    { "name": "_PrefilterOffs", "type": "Float", "default": 0 },
    { "name": "_SampleScale", "type": "Float", "default": 1 }
  ],
  "keywords": ["ANTI_FLICKER", "HIGH_QUALITY", "USE_RGBM"],
  "include": ["fullscreen"],
  "passes": [
    { "name": "Prefilter", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "prefilter" },
    { "name": "FirstDownsample", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "firstDown" },
    { "name": "Downsample", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "down" },
    { "name": "Upsample", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "up" }
  ]
}
@@ fullscreen
// The bloom pyramid. Pass 0 keeps what is brighter than "_BloomThreshold" (a soft knee of width
// "_Curve" below it); pass 1 halves it, with ANTI_FLICKER weighting each tap by 1 / (1 + brightness) so
// that single bright pixels do not flicker from frame to frame; pass 2 halves again (4 bilinear taps, 13
// with HIGH_QUALITY); pass 3 doubles the smaller level with a tent filter spread by "_SampleScale" and adds
// the level "_BaseTex" of its own size. With USE_RGBM the levels are 8-bit RGBM (range 8). Placed like
// every stack draw by "rectRenderClip" and "flipY" (globals only).
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _BaseTex;
uniform float _BloomThreshold;
uniform vec4 _Curve;
uniform float _PrefilterOffs;
uniform float _SampleScale;

vec3 decode(vec4 c) {
#if defined(USE_RGBM)
    return c.rgb * c.a * 8.0;
#else
    return c.rgb;
#endif
}

vec4 encode(vec3 c) {
#if defined(USE_RGBM)
    c /= 8.0;
    float m = clamp(max(max(c.r, c.g), max(c.b, 1e-6)), 0.0, 1.0);
    m = ceil(m * 255.0) / 255.0;
    return vec4(c / m, m);
#else
    return vec4(c, 1.0);
#endif
}

vec3 tap(sampler2D tex, vec2 uv) {
#if defined(USE_RGBM)
    return decode(texture(tex, uv));
#else
    return texture(tex, uv).rgb;
#endif
}

float brightness(vec3 c) { return max(c.r, max(c.g, c.b)); }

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

@@ prefilter
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    // The scene is not RGBM: read it as it is. Non-finite colours would spread over the whole pyramid.
    vec3 c = texture(_MainTex, v_uv + texel * _PrefilterOffs).rgb;
    c = clamp(c, 0.0, 65000.0);
    float br = brightness(c);
    float soft = clamp(br - _Curve.x, 0.0, _Curve.y);
    soft = _Curve.z * soft * soft;
    c *= max(soft, br - _BloomThreshold) / max(br, 1e-5);
    fragColor = encode(c);
}

@@ firstDown
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec2 d = 0.5 / vec2(textureSize(_MainTex, 0)) * 2.0;
    vec3 s0 = tap(_MainTex, v_uv + vec2(-d.x, -d.y) * 0.5);
    vec3 s1 = tap(_MainTex, v_uv + vec2(d.x, -d.y) * 0.5);
    vec3 s2 = tap(_MainTex, v_uv + vec2(-d.x, d.y) * 0.5);
    vec3 s3 = tap(_MainTex, v_uv + vec2(d.x, d.y) * 0.5);
#if defined(ANTI_FLICKER)
    float w0 = 1.0 / (1.0 + brightness(s0)), w1 = 1.0 / (1.0 + brightness(s1));
    float w2 = 1.0 / (1.0 + brightness(s2)), w3 = 1.0 / (1.0 + brightness(s3));
    fragColor = encode((s0 * w0 + s1 * w1 + s2 * w2 + s3 * w3) / (w0 + w1 + w2 + w3));
#else
    fragColor = encode((s0 + s1 + s2 + s3) * 0.25);
#endif
}

@@ down
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
#if defined(HIGH_QUALITY)
    // Four overlapping 2 x 2 boxes around the centre box (13 taps), weighted 0.5 for the centre box.
    vec3 centre = (tap(_MainTex, v_uv + texel * vec2(-1.0, -1.0)) + tap(_MainTex, v_uv + texel * vec2(1.0, -1.0)) +
                   tap(_MainTex, v_uv + texel * vec2(-1.0, 1.0)) + tap(_MainTex, v_uv + texel * vec2(1.0, 1.0))) * 0.25;
    vec3 a = tap(_MainTex, v_uv + texel * vec2(-2.0, -2.0)), b = tap(_MainTex, v_uv + texel * vec2(0.0, -2.0));
    vec3 c = tap(_MainTex, v_uv + texel * vec2(2.0, -2.0)), e = tap(_MainTex, v_uv + texel * vec2(-2.0, 0.0));
    vec3 m = tap(_MainTex, v_uv), f = tap(_MainTex, v_uv + texel * vec2(2.0, 0.0));
    vec3 g = tap(_MainTex, v_uv + texel * vec2(-2.0, 2.0)), h = tap(_MainTex, v_uv + texel * vec2(0.0, 2.0));
    vec3 i = tap(_MainTex, v_uv + texel * vec2(2.0, 2.0));
    vec3 outer = ((a + b + e + m) + (b + c + m + f) + (e + m + g + h) + (m + f + h + i)) * 0.0625;
    fragColor = encode(centre * 0.5 + outer * 0.5);
#else
    vec3 s = tap(_MainTex, v_uv + texel * vec2(-1.0, -1.0)) + tap(_MainTex, v_uv + texel * vec2(1.0, -1.0)) +
             tap(_MainTex, v_uv + texel * vec2(-1.0, 1.0)) + tap(_MainTex, v_uv + texel * vec2(1.0, 1.0));
    fragColor = encode(s * 0.25);
#endif
}

@@ up
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec2 d = 1.0 / vec2(textureSize(_MainTex, 0)) * _SampleScale;
    vec3 s = tap(_MainTex, v_uv + vec2(-d.x, -d.y)) + tap(_MainTex, v_uv + vec2(d.x, -d.y)) +
             tap(_MainTex, v_uv + vec2(-d.x, d.y)) + tap(_MainTex, v_uv + vec2(d.x, d.y));
    s += (tap(_MainTex, v_uv + vec2(0.0, -d.y)) + tap(_MainTex, v_uv + vec2(-d.x, 0.0)) +
          tap(_MainTex, v_uv + vec2(d.x, 0.0)) + tap(_MainTex, v_uv + vec2(0.0, d.y))) * 2.0;
    s += tap(_MainTex, v_uv) * 4.0;
    fragColor = encode(tap(_BaseTex, v_uv) + s / 16.0);
}
