{
  "name": "Showroom/FX/ChromaticAberration",
  "queue": "Overlay",
  "properties": [
    { "name": "_MainTex", "type": "Texture2D", "default": "black" },
    { "name": "_ChromaticAberration_Amount", "type": "Float", "default": 0.01 },
    { "name": "_ChromaticAberration_SpectralLut", "type": "Texture2D", "default": "white" },
    { "name": "_ChromaticAberration_filterA", "type": "Color", "default": [0, 0, 1, 1] },
    { "name": "_ChromaticAberration_filterB", "type": "Color", "default": [0, 1, 0, 1] },
    { "name": "_ChromaticAberration_filterC", "type": "Color", "default": [1, 0, 0, 1] }
  ],
  "keywords": ["CHROMATIC_ABERRATION_LOW"],
  "include": ["fullscreen"],
  "passes": [
    { "name": "ChromaticAberration", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag" }
  ]
}
@@ fullscreen
// Chromatic aberration as a pass of its own: colour fringes that grow with the square of the distance
// from the centre, from three filter colours (CHROMATIC_ABERRATION_LOW) or six taps weighted by the
// spectral lookup. Placed like every stack draw by "rectRenderClip" and "flipY" (globals only).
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
uniform float _ChromaticAberration_Amount;
uniform sampler2D _ChromaticAberration_SpectralLut;
uniform vec4 _ChromaticAberration_filterA;
uniform vec4 _ChromaticAberration_filterB;
uniform vec4 _ChromaticAberration_filterC;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec4 centre = texture(_MainTex, v_uv);
    vec2 centred = v_uv * 2.0 - 1.0;
    vec2 d = -centred * dot(centred, centred) * _ChromaticAberration_Amount / 3.0;
#if defined(CHROMATIC_ABERRATION_LOW)
    vec3 a = _ChromaticAberration_filterA.rgb, b = _ChromaticAberration_filterB.rgb, c = _ChromaticAberration_filterC.rgb;
    vec3 sum = centre.rgb * a + texture(_MainTex, v_uv + d).rgb * b + texture(_MainTex, v_uv + 2.0 * d).rgb * c;
    vec3 result = sum / max(a + b + c, vec3(1e-4));
#else
    vec3 sum = vec3(0.0), weight = vec3(0.0);
    for (int i = 0; i < 6; ++i) {
        float t = (float(i) + 0.5) / 6.0;
        vec3 w = texture(_ChromaticAberration_SpectralLut, vec2(t, 0.5)).rgb;
        sum += texture(_MainTex, v_uv + d * 3.0 * t).rgb * w;
        weight += w;
    }
    vec3 result = sum / max(weight, vec3(1e-4));
#endif
    fragColor = vec4(result, centre.a);
}
