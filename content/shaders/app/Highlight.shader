{
  "name": "Showroom/App/Highlight",
  "queue": "Transparent",
  "properties": [
    {"name": "ratioHighlight", "type": "Float", "default": 0.0},
    {"name": "_DimColor", "type": "Color", "default": [0.35, 0.37, 0.42, 1]},
    {"name": "_GlowColor", "type": "Color", "default": [0.10, 0.22, 0.34, 1]},
    {"name": "_GlowCenter", "type": "Vector", "default": [0.5, 0.55, 0.45, 0.3]}
  ],
  "include": ["common"],
  "passes": [
    {"name": "Dim", "zTest": "LEqual", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "fragDim", "blend": ["DstColor", "Zero"]},
    {"name": "Glow", "zTest": "LEqual", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "fragGlow", "blend": ["One", "One"]}
  ]
}
@@ common
precision highp float;
precision highp int;

@@ vert
// The clip-space full-screen triangle, placed on the far plane so that the depth test keeps it behind
// everything drawn: the highlight changes only the backdrop around the car.
in vec3 a_position;
out vec2 v_screen;

void main() {
    v_screen = a_position.xy * 0.5 + 0.5;
    gl_Position = vec4(a_position.xy, 0.99999, 1.0);
}

@@ fragDim
// Pass 0 darkens the backdrop towards `_DimColor` (a multiplier) as "ratioHighlight" goes to 1, most
// at the screen's edges.
uniform float ratioHighlight;
uniform vec4 _DimColor;
in vec2 v_screen;
out vec4 fragColor;

void main() {
    vec2 d = v_screen - 0.5;
    float edge = smoothstep(0.1, 0.75, length(d * vec2(1.4, 1.0)));
    vec3 dim = mix(vec3(1.0), _DimColor.rgb * mix(1.0, 0.6, edge), clamp(ratioHighlight, 0.0, 1.0));
    fragColor = vec4(dim, 1.0);
}

@@ fragGlow
// Pass 1 adds a soft glow of `_GlowColor` behind the car: an ellipse around `_GlowCenter.xy` (screen
// 0..1) with radii `_GlowCenter.zw`, growing in with "ratioHighlight".
uniform float ratioHighlight;
uniform vec4 _GlowColor;
uniform vec4 _GlowCenter;
in vec2 v_screen;
out vec4 fragColor;

void main() {
    float r = ratioHighlight * ratioHighlight * (3.0 - 2.0 * ratioHighlight);
    vec2 d = (v_screen - _GlowCenter.xy) / max(_GlowCenter.zw * mix(0.7, 1.0, r), vec2(1e-3));
    float glow = exp(-2.5 * dot(d, d));
    fragColor = vec4(_GlowColor.rgb * glow * r, 1.0);
}
