{
  "name": "Showroom/Environment/SkyGradientBlit",
  "queue": "Overlay",
  "properties": [
    {"name": "_MainTex", "type": "Texture2D", "default": "black"},
    {"name": "skyTexOverride", "type": "Texture2D", "default": "black"},
    {"name": "skyTexOverrideRatio", "type": "Float", "default": 0.0}
  ],
  "include": ["common"],
  "passes": [
    {"name": "Mix", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag"}
  ]
}
@@ common
precision highp float;

@@ vert
// The clip-space full-screen triangle of a blit; uv follows the target's texels (v = 0 the bottom row).
in vec3 a_position;
out vec2 v_uv;

void main() {
    v_uv = a_position.xy * 0.5 + 0.5;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}

@@ frag
// The sky gradient of the hour (`_MainTex`, the clear sky) mixed towards the overcast gradient by the
// overcast amount. Both are 128×32: u from the zenith (0) to the horizon (1), v the time of day.
uniform sampler2D _MainTex;
uniform sampler2D skyTexOverride;
uniform float skyTexOverrideRatio;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec3 clear = texture(_MainTex, v_uv).rgb;
    vec3 overcast = texture(skyTexOverride, v_uv).rgb;
    fragColor = vec4(mix(clear, overcast, clamp(skyTexOverrideRatio, 0.0, 1.0)), 1.0);
}
