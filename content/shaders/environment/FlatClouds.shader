{
  "name": "Showroom/Environment/FlatClouds",
  "queue": 2985,
  "properties": [
    {"name": "_FlatCloudsLightColor", "type": "Color", "default": [1, 1, 1, 1]},
    {"name": "_FlatCloudsAmbientColor", "type": "Color", "default": [0.6, 0.65, 0.7, 1]},
    {"name": "_FlatCloudsParams", "type": "Vector", "default": [1.05, 2.975, 200, 1]},
    {"name": "_Alpha", "type": "Float", "default": 1.0},
    {"name": "_CloudScale", "type": "Float", "default": 900.0},
    {"name": "_Seed", "type": "Vector", "default": [17.3, 41.9, 0, 0]}
  ],
  "include": ["common"],
  "passes": [
    {"name": "ForwardBase", "tags": {"LightMode": "ForwardBase"}, "zTest": "LEqual", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag", "blend": ["SrcAlpha", "OneMinusSrcAlpha"]}
  ]
}
@@ common
precision highp float;
precision highp int;

@@ vert
// A flat cloud layer over the whole view: the renderer's unit quad is stretched over the screen at the
// far plane (its transform only has to keep its bounds in view), and each pixel follows its view ray up
// to the layer's height.
uniform mat4 _MatrixVP;
in vec3 a_position;
out vec3 v_direction;

void main() {
    vec2 p = a_position.xy * 2.0;
    mat4 toWorld = inverse(_MatrixVP);
    vec4 nearPoint = toWorld * vec4(p, -1.0, 1.0);
    vec4 farPoint = toWorld * vec4(p, 1.0, 1.0);
    v_direction = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 0.99999, 1.0);
}

@@ frag
// `_FlatCloudsParams`: x = 0.9 + 0.3 × cloud amount (coverage), y = edge sharpness, z = the layer's
// height in metres, w = opacity scale. Lit by `_FlatCloudsLightColor` on the thin parts and
// `_FlatCloudsAmbientColor` in the thick cores; dimmed by the horizon's brightness at night; faded towards the horizon and by `_Alpha` (the sky's
// light-source density).
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _FlatCloudsLightColor;
uniform vec4 _FlatCloudsAmbientColor;
uniform vec4 _FlatCloudsParams;
uniform float _Alpha;
uniform float _CloudScale;
uniform vec4 _Seed;
uniform vec4 skyColor;
in vec3 v_direction;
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

float fbm(vec2 p) {
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 5; ++i) {
        sum += amplitude * noise(p);
        p = mat2(1.6, 1.2, -1.2, 1.6) * p;
        amplitude *= 0.5;
    }
    return sum / 0.96875;
}

void main() {
    vec3 d = normalize(v_direction);
    if (d.y < 0.01) discard;
    float height = max(_FlatCloudsParams.z - _WorldSpaceCameraPos.y, 1.0);
    vec2 hit = _WorldSpaceCameraPos.xz + d.xz * (height / d.y);
    float n = fbm(hit / _CloudScale + _Seed.xy);
    float coverage = clamp((_FlatCloudsParams.x - 0.9) / 0.3, 0.0, 1.0);
    float threshold = mix(0.72, 0.18, coverage);
    float width = 0.6 / max(_FlatCloudsParams.y, 0.1);
    float mask = smoothstep(threshold, threshold + width, n);
    float core = smoothstep(threshold, 1.0, n);
    vec3 color = mix(_FlatCloudsLightColor.rgb, _FlatCloudsAmbientColor.rgb, clamp(core * 1.3, 0.0, 1.0));
    // The overcast colours hold at any hour: the horizon's brightness ("skyColor") dims them at night.
    color *= clamp(dot(skyColor.rgb, vec3(0.2126, 0.7152, 0.0722)) * 4.0, 0.03, 1.0);
    float horizon = smoothstep(0.02, 0.25, d.y);
    fragColor = vec4(color, clamp(mask * horizon * _FlatCloudsParams.w * _Alpha, 0.0, 1.0));
}
