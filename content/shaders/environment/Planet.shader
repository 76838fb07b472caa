{
  "name": "Showroom/Environment/Planet",
  "queue": 2990,
  "properties": [
    {"name": "_Color", "type": "Color", "default": [3.0, 2.8, 2.5, 1]},
    {"name": "_HaloColor", "type": "Color", "default": [1.0, 0.8, 0.6, 1]},
    {"name": "_Size", "type": "Float", "default": 0.02},
    {"name": "_HaloSize", "type": "Float", "default": 6.0},
    {"name": "_Distance", "type": "Float", "default": 900.0},
    {"name": "ratio", "type": "Float", "default": 1.0}
  ],
  "keywords": ["MOON"],
  "include": ["common"],
  "passes": [
    {"name": "ForwardBase", "tags": {"LightMode": "ForwardBase"}, "zTest": "LEqual", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag", "blend": ["One", "One"]}
  ]
}
@@ common
precision highp float;
precision highp int;

@@ vert
// The sun or the moon: a camera-facing square far out along the light direction (the directional
// light is the sun by day and the moon by night), `_Size` its disc's radius in radians and
// `_HaloSize` the square's extent in disc radii. The renderer's own transform is not used; its
// bounds only need to be in view. Drawn at the far plane, so everything in the scene covers it.
uniform mat4 _MatrixVP;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform float _Size;
uniform float _HaloSize;
uniform float _Distance;
in vec3 a_position;
out vec2 v_disc;

void main() {
    vec3 l = normalize(_WorldSpaceLightPos0.xyz + vec3(0.0, 1e-6, 0.0));
    vec3 right = normalize(abs(l.y) > 0.999 ? vec3(1.0, 0.0, 0.0) : cross(vec3(0.0, 1.0, 0.0), l));
    vec3 up = cross(l, right);
    v_disc = a_position.xy * 2.0 * _HaloSize;
    float extent = _Distance * _Size * _HaloSize * 2.0;
    vec3 world = _WorldSpaceCameraPos + l * _Distance + (right * a_position.x + up * a_position.y) * extent;
    vec4 clip = _MatrixVP * vec4(world, 1.0);
    gl_Position = vec4(clip.xy, clip.w * 0.99999, clip.w);
}

@@ frag
// A disc of `_Color` with a soft rim, a halo of `_HaloColor` falling off around it, all faded by
// "ratio" (Planet: the sun's or the moon's fade). With MOON the disc is shaded by a few soft maria.
uniform vec4 _Color;
uniform vec4 _HaloColor;
uniform float ratio;
in vec2 v_disc;
out vec4 fragColor;

void main() {
    float r = length(v_disc);
    float disc = 1.0 - smoothstep(0.92, 1.0, r);
    vec3 surface = _Color.rgb;
#ifdef MOON
    float maria = smoothstep(0.45, 0.0, length(v_disc - vec2(-0.25, 0.2))) * 0.35
                + smoothstep(0.35, 0.0, length(v_disc - vec2(0.3, -0.15))) * 0.3
                + smoothstep(0.25, 0.0, length(v_disc - vec2(0.05, -0.5))) * 0.2;
    surface *= (1.0 - maria) * (0.85 + 0.15 * sqrt(max(1.0 - r * r, 0.0)));
#endif
    float halo = exp(-3.0 * max(r - 1.0, 0.0)) * 0.25 + exp(-0.8 * max(r - 1.0, 0.0)) * 0.08;
    vec3 color = surface * disc + _HaloColor.rgb * halo * (1.0 - disc);
    fragColor = vec4(color * clamp(ratio, 0.0, 1.0), 1.0);
}
