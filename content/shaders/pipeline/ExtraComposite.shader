{
  "name": "Showroom/ExtraComposite",
  "queue": "Overlay",
  "properties": [
    { "name": "rtExtra", "type": "Texture2D", "default": "black" }
  ],
  "include": ["fullscreen"],
  "passes": [
    { "name": "ExtraComposite", "zTest": "Always", "zWrite": false, "cull": "Off",
      "blend": ["SrcAlpha", "OneMinusSrcAlpha", "Zero", "One"], "vertex": "vert", "fragment": "frag" }
  ]
}
@@ fullscreen
// The extra-layer composite: the frame holds the scene with the extra layers drawn over it, "rtExtra"
// the frame before them; the result keeps "alphaExtra" of the extra layers over the copy (0: the extra
// layers vanish, 1: they stay as drawn), blended over the frame. "alphaExtra", "rectRenderClip" and
// "flipY" are globals only: a declared default would hide them.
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
uniform sampler2D rtExtra;
uniform float alphaExtra;
in vec2 v_uv;
out vec4 fragColor;

void main() { fragColor = vec4(texture(rtExtra, v_uv).rgb, 1.0 - clamp(alphaExtra, 0.0, 1.0)); }
