{
  "name": "Showroom/FX/Sharpen",
  "queue": "Overlay",
  "properties": [
    { "name": "_MainTex", "type": "Texture2D", "default": "black" },
    { "name": "_rcpFrame", "type": "Vector", "default": [0.003125, 0.005556, 0, 0] },
    { "name": "sharpness", "type": "Float", "default": 1 }
  ],
  "keywords": ["CAS_ENABLE"],
  "include": ["fullscreen"],
  "passes": [
    { "name": "Sharpen", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag" }
  ]
}
@@ fullscreen
// Sharpening over the 3 x 3 neighbourhood. With CAS_ENABLE contrast-adaptive: the negative weight of the
// four neighbours shrinks where the neighbourhood already spans much of the range, so edges do not ring
// and flat areas keep their noise level; "sharpness" 0..1 goes from gentle to strong. Without it a plain
// unsharp mask of strength "sharpness". Placed like every stack draw by "rectRenderClip" and "flipY".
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
uniform float sharpness;
in vec2 v_uv;
out vec4 fragColor;

// The source has the stack's size, so every tap lies on a texel centre: fetching the texel gives what the
// filtered lookup would, for far less work; clamped at the borders like the lookup.
ivec2 centreTexel() { return ivec2(v_uv * vec2(textureSize(_MainTex, 0))); }

vec3 at(ivec2 centre, int x, int y) {
    return texelFetch(_MainTex, clamp(centre + ivec2(x, y), ivec2(0), textureSize(_MainTex, 0) - 1), 0).rgb;
}

void main() {
    ivec2 p = centreTexel();
    vec4 centre = texelFetch(_MainTex, clamp(p, ivec2(0), textureSize(_MainTex, 0) - 1), 0);
    vec3 e = centre.rgb;
    vec3 b = at(p, 0, 1), d = at(p, -1, 0), f = at(p, 1, 0), h = at(p, 0, -1);
#if defined(CAS_ENABLE)
    vec3 a = at(p, -1, 1), c = at(p, 1, 1), g = at(p, -1, -1), i = at(p, 1, -1);
    vec3 lo = min(min(min(d, e), min(f, b)), h);
    vec3 hi = max(max(max(d, e), max(f, b)), h);
    lo += min(lo, min(min(a, c), min(g, i)));
    hi += max(hi, max(max(a, c), max(g, i)));
    vec3 amp = sqrt(clamp(min(lo, 2.0 - hi) / max(hi, vec3(1e-5)), 0.0, 1.0));
    vec3 weight = -amp / mix(8.0, 5.0, clamp(sharpness, 0.0, 1.0));
    vec3 result = ((b + d + f + h) * weight + e) / (1.0 + 4.0 * weight);
#else
    vec3 result = e + (e - (b + d + f + h) * 0.25) * sharpness;
#endif
    fragColor = vec4(clamp(result, 0.0, 1.0), centre.a);
}
