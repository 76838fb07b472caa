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
    {"name": "_Exposure", "type": "Float", "default": 1.0}
  ],
  "include": ["common"],
  "passes": [
    {"name": "Background", "zTest": "LEqual", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag"}
  ]
}
@@ common
precision highp float;
precision highp int;

@@ vert
// Drawn as the pipeline's background: the clip-space full-screen triangle at the far plane.
uniform mat4 _MatrixVP;
in vec3 a_position;
out vec3 v_direction;

void main() {
    mat4 toWorld = inverse(_MatrixVP);
    vec4 nearPoint = toWorld * vec4(a_position.xy, -1.0, 1.0);
    vec4 farPoint = toWorld * vec4(a_position.xy, 1.0, 1.0);
    v_direction = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(a_position.xy, 1.0, 1.0);
}

@@ frag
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
uniform float _SunHaloSize;
uniform float _SunHaloIntensity;
uniform float _SunGlowSize;
uniform float _SunGlowIntensity;
uniform float _Exposure;
in vec3 v_direction;
out vec4 fragColor;

void main() {
    vec3 d = normalize(v_direction);
    float elevation = clamp(d.y, 0.0, 1.0);
    float u = 1.0 - pow(elevation, _HorizonExponent);
    // Half-texel insets: the texture's edge texels are the gradients' end keys.
    vec2 uv = vec2(mix(0.5 / 128.0, 1.0 - 0.5 / 128.0, u), mix(0.5 / 32.0, 1.0 - 0.5 / 32.0, clamp(skyTime, 0.0, 1.0)));
    vec3 color = texture(skyTex, uv).rgb;
    vec3 l = normalize(_WorldSpaceLightPos0.xyz + vec3(0.0, 1e-6, 0.0));
    float mu = max(dot(d, l), 0.0);
    float sun = colorSun.a * (_SunHaloIntensity * pow(mu, _SunHaloSize) + _SunGlowIntensity * pow(mu, _SunGlowSize));
    // The glow sits above the horizon only.
    sun *= smoothstep(-0.02, 0.04, d.y);
    color += colorSun.rgb * sun;
    fragColor = vec4(color * _Exposure, 1.0);
}
