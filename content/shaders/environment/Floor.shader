{
  "name": "Showroom/Environment/Floor",
  "queue": "Geometry",
  "properties": [
    {"name": "_Color", "type": "Color", "default": [0.42, 0.41, 0.4, 1]},
    {"name": "_Variation", "type": "Float", "default": 0.1},
    {"name": "_Reflectance", "type": "Float", "default": 0.25},
    {"name": "_FadeStart", "type": "Float", "default": 0.25},
    {"name": "_WetDarkening", "type": "Float", "default": 0.55},
    {"name": "_SnowColor", "type": "Color", "default": [0.86, 0.88, 0.92, 1]},
    {"name": "_SkyFill", "type": "Float", "default": 0.6},
    {"name": "_HorizonHaze", "type": "Float", "default": 0.15},
    {"name": "_NightLight", "type": "Color", "default": [0.05, 0.06, 0.09, 1]},
    {"name": "skyTex", "type": "Texture2D", "default": "black"}
  ],
  "keywords": ["INSTANCING_ON"],
  "include": ["common"],
  "passes": [
    {"name": "ForwardBase", "tags": {"LightMode": "ForwardBase"}, "zTest": "LEqual", "zWrite": true, "cull": "Off", "vertex": "vert", "fragment": "frag"}
  ]
}
@@ common
precision highp float;
precision highp int;

@@ vert
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
in vec3 a_position;
#ifdef INSTANCING_ON
in mat4 a_instanceMatrix;
#endif
out vec3 v_worldPos;

void main() {
#ifdef INSTANCING_ON
    vec4 world = a_instanceMatrix * vec4(a_position, 1.0);
#else
    vec4 world = _ObjectToWorld * vec4(a_position, 1.0);
#endif
    v_worldPos = world.xyz;
    gl_Position = _MatrixVP * world;
}

@@ frag
// The ground around the car: a level plane of `_Color` with a soft mottling, lit by the directional
// and ambient light, reflecting a little of the sky at grazing angles. Rain ("rainDensity") darkens it
// and turns it into a mirror of the sky and the sun, fully in the puddles; snow ("snowDensity") dusts it white, thicker where
// the mottling is high. From `_FadeStart` of "skyRadius" outwards it fades into the horizon colour
// "skyColor", and within `_HorizonHaze` of view elevation below the horizon it takes that colour too
// (the sky's haze above mirrored), so the floor ends in the sky without an edge. The car's ground shadow draws over it.
// The open sky lights the ground as well: where the scene's ambient is weaker than `_SkyFill` of the
// sky's own glow (overcast) or than the moonlit `_NightLight` (night), the ground takes that instead,
// so it and the car's shadow on it read at every hour and weather.
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 _AmbientColor;
uniform vec4 _Color;
uniform float _Variation;
uniform float _Reflectance;
uniform float _FadeStart;
uniform float _WetDarkening;
uniform vec4 _SnowColor;
uniform float _SkyFill;
uniform float _HorizonHaze;
uniform vec4 _NightLight;
uniform sampler2D skyTex;
uniform float skyTime;
uniform float skyRadius;
uniform vec4 skyColor;
uniform float rainDensity;
uniform float snowDensity;
in vec3 v_worldPos;
out vec4 fragColor;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 w = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), w.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), w.x), w.y);
}

vec3 sky(vec3 d) {
    float u = 1.0 - pow(clamp(d.y, 0.0, 1.0), 0.42);
    vec2 uv = vec2(mix(0.5 / 128.0, 1.0 - 0.5 / 128.0, u), mix(0.5 / 32.0, 1.0 - 0.5 / 32.0, clamp(skyTime, 0.0, 1.0)));
    return texture(skyTex, uv).rgb;
}

void main() {
    vec2 p = v_worldPos.xz;
    float mottle = noise(p * 0.6) * 0.5 + noise(p * 2.3) * 0.3 + noise(p * 11.0) * 0.2;
    vec3 albedo = _Color.rgb * (1.0 - _Variation * 0.5 + _Variation * mottle);

    float snow = clamp(snowDensity, 0.0, 1.0);
    float cover = snow > 0.0 ? smoothstep(0.15, 0.75, snow * 1.1 + (mottle - 0.5) * 0.5) : 0.0;
    albedo = mix(albedo, _SnowColor.rgb, cover);
    float wet = clamp(rainDensity, 0.0, 1.0) * (1.0 - cover);
    // Standing water collects where the large-scale mottling is low, more of it the harder it rains.
    float puddle = smoothstep(0.5 - 0.25 * wet, 0.42 - 0.25 * wet, noise(p * 0.35 + 7.3)) * smoothstep(0.2, 0.7, wet);
    albedo *= mix(1.0, _WetDarkening, wet) * (1.0 - 0.8 * puddle);

    vec3 n = vec3(0.0, 1.0, 0.0);
    vec3 l = normalize(_WorldSpaceLightPos0.xyz + vec3(0.0, 1e-6, 0.0));
    vec3 v = normalize(_WorldSpaceCameraPos - v_worldPos);
    vec3 skyLight = (sky(n) + skyColor.rgb) * 0.5 * _SkyFill;
    vec3 ambient = max(_AmbientColor.rgb, max(skyLight, _NightLight.rgb));
    vec3 color = albedo * (_LightColor0.rgb * max(l.y, 0.0) + ambient);

    vec3 r = reflect(-v, n);
    float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(v, n), 0.0), 5.0);
    // Standing water shows the sky at every angle (a film over a dark ground), not only at grazing ones.
    fresnel = mix(fresnel, 0.35 + 0.65 * fresnel, puddle);
    float mirror = mix(mix(_Reflectance * 0.3, 0.7, wet), 1.0, puddle) * (1.0 - cover);
    color += sky(r) * fresnel * mirror;
    float shininess = mix(mix(24.0, 300.0, wet), 2000.0, puddle);
    color += _LightColor0.rgb * pow(max(dot(r, l), 0.0), shininess) * mix(mix(0.02, 1.0, wet), 4.0, puddle) * (1.0 - cover) * step(0.0, l.y);

    float fade = smoothstep(_FadeStart * skyRadius, skyRadius, length(p));
    fade = max(fade, 1.0 - smoothstep(0.0, _HorizonHaze, v.y));
    fragColor = vec4(mix(color, skyColor.rgb, fade), 1.0);
}
