{
  "name": "Showroom/Scenes/PageBackdrop",
  "queue": 2990,
  "properties": [
    {"name": "_Color", "type": "Color", "default": [0.8, 0.8, 0.8, 1]},
    {"name": "_Color0", "type": "Color", "default": [0.8, 0.8, 0.8, 1]},
    {"name": "_Color1", "type": "Color", "default": [0.5, 0.5, 0.5, 1]},
    {"name": "ratio", "type": "Float", "default": 0.0},
    {"name": "value", "type": "Float", "default": 0.0},
    {"name": "_GlowColor", "type": "Color", "default": [0.1, 0.5, 0.35, 1]}
  ],
  "keywords": ["TWO_COLOR", "GLOW"],
  "include": ["common"],
  "passes": [
    {"name": "ForwardBase", "tags": {"LightMode": "ForwardBase"}, "zTest": "LEqual", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag", "blend": ["SrcAlpha", "OneMinusSrcAlpha"]}
  ]
}
@@ common
precision highp float;
precision highp int;

@@ vert
// A page's backdrop over the whole screen at the far plane: behind the car, in front of the default
// scene's sky. The built-in quad (-0.5…0.5) becomes the clip-space square.
in vec3 a_position;
out vec2 v_uv;

void main() {
    vec2 p = a_position.xy * 2.0;
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.99999, 1.0);
}

@@ frag
// Plain `_Color` (blank pages); with TWO_COLOR a soft vertical blend from `_Color0` at the bottom to
// `_Color1` at the top (energy centre), from the horizon up; with GLOW (charging) also a band of `_GlowColor` along the
// floor line whose strength is the glow curve's "value". "ratio" fades the whole backdrop in.
uniform vec4 _Color;
uniform vec4 _Color0;
uniform vec4 _Color1;
uniform vec4 _GlowColor;
uniform float ratio;
uniform float value;
in vec2 v_uv;
out vec4 fragColor;

void main() {
#ifdef TWO_COLOR
    // The lower half is mostly behind the floor: the blend starts at the horizon's height.
    vec3 c = mix(_Color0.rgb, _Color1.rgb, smoothstep(0.5, 1.0, v_uv.y));
#else
    vec3 c = _Color.rgb;
#endif
    // A slight vignette keeps the car the brightest thing on a plain page.
    vec2 d = v_uv - vec2(0.5, 0.45);
    c *= 1.0 - 0.25 * dot(d, d);
#ifdef GLOW
    float band = exp(-pow((v_uv.y - 0.38) * 9.0, 2.0));
    c += _GlowColor.rgb * band * (0.25 + 0.75 * sin(value * 3.14159265));
#endif
    fragColor = vec4(c, clamp(ratio, 0.0, 1.0));
}
