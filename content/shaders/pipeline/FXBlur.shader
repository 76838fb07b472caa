{
  "name": "Showroom/FX/Blur",
  "queue": "Overlay",
  "properties": [
    { "name": "_MainTex", "type": "Texture2D", "default": "black" },
    { "name": "_SampleScale", "type": "Float", "default": 1 },
    { "name": "regionRects", "type": "VectorArray" },
    { "name": "regionRadiuses", "type": "FloatArray" }
  ],
  "keywords": ["HIGH_QUALITY"],
  "include": ["regions"],
  "passes": [
    { "name": "Down", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "down" },
    { "name": "Up", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "up" }
  ]
}
@@ regions
// Region blur, drawn once per region (instance i is region i): "regionRects" holds (xMin, yMin, xMax,
// yMax) in 0..1 screen units, "regionRadiuses" the corner radii in pixels. Each instance's quad is grown
// by "blurExtend" pixels of its target so that the taps of the next level find blurred texels; with
// "blurExtend" 0 (the final draw over the sharp frame) the region is cut exactly, corners rounded. Pass 0
// halves the source (4 bilinear taps, 9 with HIGH_QUALITY); pass 1 doubles it with a tent filter spread by
// "_SampleScale". "blurExtend" and "flipY" are globals only.
precision highp float;
uniform sampler2D _MainTex;
uniform float _SampleScale;
uniform vec4 regionRects[16];
uniform float regionRadiuses[16];
uniform float blurExtend;
uniform float flipY;
uniform vec4 _ScreenParams;

@@ vert
in vec3 a_position;
out vec2 v_uv;
flat out int v_region;

void main() {
    vec4 r = regionRects[gl_InstanceID];
    vec2 grow = blurExtend / _ScreenParams.xy;
    vec2 lo = max(r.xy - grow, vec2(0.0));
    vec2 hi = min(r.zw + grow, vec2(1.0));
    v_uv = mix(lo, hi, a_position.xy * 0.5 + 0.5);
    v_region = gl_InstanceID;
    vec2 p = v_uv * 2.0 - 1.0;
    gl_Position = vec4(p.x, flipY > 0.5 ? -p.y : p.y, 0.0, 1.0);
}

@@ down
in vec2 v_uv;
flat in int v_region;
out vec4 fragColor;

void main() {
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec4 s = texture(_MainTex, v_uv + texel * vec2(-1.0, -1.0)) + texture(_MainTex, v_uv + texel * vec2(1.0, -1.0)) +
             texture(_MainTex, v_uv + texel * vec2(-1.0, 1.0)) + texture(_MainTex, v_uv + texel * vec2(1.0, 1.0));
#if defined(HIGH_QUALITY)
    s = s * 0.5 + (texture(_MainTex, v_uv + texel * vec2(0.0, -2.0)) + texture(_MainTex, v_uv + texel * vec2(-2.0, 0.0)) +
                   texture(_MainTex, v_uv + texel * vec2(2.0, 0.0)) + texture(_MainTex, v_uv + texel * vec2(0.0, 2.0))) * 0.375 +
        texture(_MainTex, v_uv) * 0.5;
    fragColor = s / 4.0;
#else
    fragColor = s * 0.25;
#endif
}

@@ up
in vec2 v_uv;
flat in int v_region;
out vec4 fragColor;

// Signed distance in pixels from the rounded rectangle of the region (negative inside).
float regionDistance(vec2 pixel) {
    vec4 r = regionRects[v_region] * _ScreenParams.xyxy;
    float radius = min(regionRadiuses[v_region], 0.5 * min(r.z - r.x, r.w - r.y));
    vec2 q = abs(pixel - (r.xy + r.zw) * 0.5) - ((r.zw - r.xy) * 0.5 - radius);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

void main() {
    if (blurExtend <= 0.0 && regionDistance(gl_FragCoord.xy) > 0.0) discard;
    vec2 d = 1.0 / vec2(textureSize(_MainTex, 0)) * _SampleScale;
    vec4 s = texture(_MainTex, v_uv + vec2(-d.x, -d.y)) + texture(_MainTex, v_uv + vec2(d.x, -d.y)) +
             texture(_MainTex, v_uv + vec2(-d.x, d.y)) + texture(_MainTex, v_uv + vec2(d.x, d.y));
    s += (texture(_MainTex, v_uv + vec2(0.0, -d.y)) + texture(_MainTex, v_uv + vec2(-d.x, 0.0)) +
          texture(_MainTex, v_uv + vec2(d.x, 0.0)) + texture(_MainTex, v_uv + vec2(0.0, d.y))) * 2.0;
    s += texture(_MainTex, v_uv) * 4.0;
    fragColor = s / 16.0;
}
