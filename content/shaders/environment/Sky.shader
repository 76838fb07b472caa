{
  "name": "Showroom/Environment/Sky",
  "queue": "Background",
  "properties": [
    {"name": "skyTex", "type": "Texture2D", "default": "black"},
    {"name": "_HorizonExponent", "type": "Float", "default": 0.42},
    {"name": "_SunHaloSize", "type": "Float", "default": 7.0},
    {"name": "_SunHaloIntensity", "type": "Float", "default": 0.2},
    {"name": "_SunGlowSize", "type": "Float", "default": 90.0},
    {"name": "_SunGlowIntensity", "type": "Float", "default": 0.7},
    {"name": "_Exposure", "type": "Float", "default": 1.0},
    {"name": "_GroundShade", "type": "Float", "default": 0.35},
    {"name": "_HorizonHaze", "type": "Float", "default": 0.1}
  ],
  "keywords": ["SKY_CUBE"],
  "include": ["common"],
  "passes": [
    {"name": "Background", "zTest": "LEqual", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag", "include": ["common", "sky"]}
  ]
}
@@ common
precision highp float;
precision highp int;

@@ vert
// Drawn as the pipeline's background: the clip-space full-screen triangle at the far plane. With
// SKY_CUBE, a full-screen pass that writes one face ("face" 0-5: +X, -X, +Y, -Y, +Z, -Z) of a cube map
// of the sky, the environment's own reflection source.
uniform mat4 _MatrixVP;
in vec3 a_position;
#ifdef SKY_CUBE
out vec2 v_uv;
#else
out vec3 v_direction;
#endif

void main() {
#ifdef SKY_CUBE
    v_uv = a_position.xy * 0.5 + 0.5;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
#else
    mat4 toWorld = inverse(_MatrixVP);
    vec4 nearPoint = toWorld * vec4(a_position.xy, -1.0, 1.0);
    vec4 farPoint = toWorld * vec4(a_position.xy, 1.0, 1.0);
    v_direction = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(a_position.xy, 1.0, 1.0);
#endif
}

@@ sky
// The sky of the hour: the sky-gradient target "skyTex" read at u = how far the view direction is from
// the zenith (0) towards the horizon (1), v = "skyTime". Below the horizon the horizon colour holds,
// which is where the floor fades out, so ground and sky meet without an edge. Around the light
// direction the sun's colour "colorSun" (alpha: its strength, 0 at night and under full overcast) adds
// a wide halo and a tighter glow.
uniform sampler2D skyTex;
uniform float skyTime;
uniform vec4 colorSun;
uniform vec4 _WorldSpaceLightPos0;
uniform float _HorizonExponent;
uniform float _HorizonHaze;
uniform float _SunHaloSize;
uniform float _SunHaloIntensity;
uniform float _SunGlowSize;
uniform float _SunGlowIntensity;
uniform float _Exposure;

vec3 skyRadiance(vec3 d) {
    float elevation = clamp(d.y, 0.0, 1.0);
    float u = 1.0 - pow(elevation, _HorizonExponent);
    // Half-texel insets: the texture's edge texels are the gradients' end keys.
    vec2 uv = vec2(mix(0.5 / 128.0, 1.0 - 0.5 / 128.0, u), mix(0.5 / 32.0, 1.0 - 0.5 / 32.0, clamp(skyTime, 0.0, 1.0)));
    vec3 color = texture(skyTex, uv).rgb;
    // A haze of the horizon colour over the lowest `_HorizonHaze` of elevation: the gradient meets the
    // ground in a soft band, not at a line.
    vec3 horizon = texture(skyTex, vec2(1.0 - 0.5 / 128.0, uv.y)).rgb;
    color = mix(horizon, color, smoothstep(0.0, _HorizonHaze, elevation));
    vec3 l = normalize(_WorldSpaceLightPos0.xyz + vec3(0.0, 1e-6, 0.0));
    float mu = max(dot(d, l), 0.0);
    float sun = colorSun.a * (_SunHaloIntensity * pow(mu, _SunHaloSize) + _SunGlowIntensity * pow(mu, _SunGlowSize));
    // The glow sits above the horizon only.
    sun *= smoothstep(-0.02, 0.04, d.y);
    return (color + colorSun.rgb * sun) * _Exposure;
}

@@ frag
// SKY_CUBE: the sky above the horizon; below it the ground, the horizon colour darkened by
// `_GroundShade` towards straight down, as the floor looks from the car.
uniform int face;
uniform float _GroundShade;
#ifdef SKY_CUBE
in vec2 v_uv;
#else
in vec3 v_direction;
#endif
out vec4 fragColor;

// The cube face direction through (u, v), v = 0 the bottom row, as the reflection filter reads it.
vec3 faceDirection(int f, vec2 uv) {
    float s = 2.0 * uv.x - 1.0;
    float t = 2.0 * uv.y - 1.0;
    vec3 d;
    if (f == 0) d = vec3(1.0, -t, -s);
    else if (f == 1) d = vec3(-1.0, -t, s);
    else if (f == 2) d = vec3(s, 1.0, t);
    else if (f == 3) d = vec3(s, -1.0, -t);
    else if (f == 4) d = vec3(s, -t, 1.0);
    else d = vec3(-s, -t, -1.0);
    return normalize(d);
}

void main() {
#ifdef SKY_CUBE
    vec3 d = faceDirection(face, v_uv);
    vec3 color = skyRadiance(d) * mix(1.0, _GroundShade, smoothstep(0.0, 0.35, -d.y));
#else
    vec3 color = skyRadiance(normalize(v_direction));
#endif
    fragColor = vec4(color, 1.0);
}
