{
  "name": "Showroom/FX/Copy",
  "queue": "Overlay",
  "properties": [
    { "name": "_MainTex", "type": "Texture2D", "default": "black" }
  ],
  "include": ["fullscreen"],
  "passes": [
    { "name": "Copy", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag" }
  ]
}
@@ fullscreen
// Full-screen draws of the effect stack: the triangle or the quad in clip space, the quad placed by
// "rectRenderClip" (centre in clip space, extent in 0..1 units; (0, 0, 1, 1) leaves both meshes as they
// are), flipped vertically while "flipY" is 1. Globals only: a declared default would hide them.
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

void main() { fragColor = texture(_MainTex, v_uv); }
