{
  "name": "Showroom/FX/ColorAdjust",
  "queue": "Overlay",
  "properties": [
    { "name": "_MainTex", "type": "Texture2D", "default": "black" },
    { "name": "_ColorAdjust_Mul", "type": "Color", "default": [1, 1, 1, 1] },
    { "name": "_ColorAdjust_Add", "type": "Color", "default": [0, 0, 0, 0] },
    { "name": "_ColorAdjust_HSVOffset", "type": "Vector", "default": [0, 0, 0, 0] }
  ],
  "include": ["fullscreen"],
  "passes": [
    { "name": "ColorAdjust", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag" }
  ]
}
@@ fullscreen
// Colour adjustment after the uber pass: colour times "_ColorAdjust_Mul" plus "_ColorAdjust_Add", then
// hue (in turns), saturation and value offsets "_ColorAdjust_HSVOffset" in HSV. Placed like every stack
// draw by "rectRenderClip" and "flipY" (globals only).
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
uniform vec4 _ColorAdjust_Mul;
uniform vec4 _ColorAdjust_Add;
uniform vec4 _ColorAdjust_HSVOffset;
in vec2 v_uv;
out vec4 fragColor;

vec3 toHSV(vec3 c) {
    float hi = max(c.r, max(c.g, c.b));
    float lo = min(c.r, min(c.g, c.b));
    float span = hi - lo;
    float h = 0.0;
    if (span > 1e-6) {
        if (hi == c.r) h = mod((c.g - c.b) / span, 6.0);
        else if (hi == c.g) h = (c.b - c.r) / span + 2.0;
        else h = (c.r - c.g) / span + 4.0;
    }
    return vec3(h / 6.0, hi > 1e-6 ? span / hi : 0.0, hi);
}

vec3 fromHSV(vec3 hsv) {
    vec3 k = mod(vec3(5.0, 3.0, 1.0) + hsv.x * 6.0, 6.0);
    return hsv.z - hsv.z * hsv.y * clamp(min(k, 4.0 - k), 0.0, 1.0);
}

void main() {
    vec4 src = texture(_MainTex, v_uv);
    vec3 c = max(src.rgb * _ColorAdjust_Mul.rgb + _ColorAdjust_Add.rgb, vec3(0.0));
    vec3 hsv = toHSV(c) + _ColorAdjust_HSVOffset.xyz;
    hsv.x = fract(hsv.x);
    hsv.yz = max(hsv.yz, vec2(0.0));
    hsv.y = min(hsv.y, 1.0);
    fragColor = vec4(fromHSV(hsv), src.a);
}
