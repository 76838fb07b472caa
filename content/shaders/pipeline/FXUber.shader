{
  "name": "Showroom/FX/Uber",
  "queue": "Overlay",
  "properties": [
    { "name": "_MainTex", "type": "Texture2D", "default": "black" }
  ],
  "include": ["fullscreen"],
  "passes": [
    { "name": "Uber", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag" }
  ]
}
@@ fullscreen
// The effect stack's uber pass without effect parameters: the scene colour from "_MainTex", clamped
// to the displayable range of the 8-bit targets that follow. Placed like every stack draw by
// "rectRenderClip" and "flipY" (globals only).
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
in vec2 v_uv;
out vec4 fragColor;

void main() { fragColor = clamp(texture(_MainTex, v_uv), 0.0, 1.0); }
