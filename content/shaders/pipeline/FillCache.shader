{
  "name": "Showroom/FillCache",
  "queue": "Overlay",
  "properties": [
    { "name": "_MainTex", "type": "Texture2D", "default": "black" },
    { "name": "_BaseTex", "type": "Texture2D", "default": "black" },
    { "name": "ratioMix", "type": "Float", "default": 1 }
  ],
  "keywords": ["MIX"],
  "include": ["fullscreen"],
  "passes": [
    { "name": "FillCache", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag" }
  ]
}
@@ fullscreen
// The car pipeline's still composite: the cached still frame from "_MainTex"; with MIX a cross-fade
// from the first cache frame "_BaseTex" to it by "ratioMix" (0: the first frame, 1 or more: the still
// frame). Placed by "rectRenderClip" like the stack's draws (globals only).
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
uniform sampler2D _BaseTex;
uniform float ratioMix;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec4 still = texture(_MainTex, v_uv);
#ifdef MIX
    fragColor = mix(texture(_BaseTex, v_uv), still, clamp(ratioMix, 0.0, 1.0));
#else
    fragColor = still;
#endif
}
