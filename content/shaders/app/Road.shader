{
  "name": "Showroom/App/Road",
  "queue": 2940,
  "properties": [
    {"name": "_Alpha", "type": "Float", "default": 0.0},
    {"name": "timeDriving", "type": "Float", "default": 0.0},
    {"name": "_Size", "type": "Vector", "default": [14, 80, 0, 0]},
    {"name": "_AsphaltColor", "type": "Color", "default": [0.085, 0.087, 0.095, 1]},
    {"name": "_LineColor", "type": "Color", "default": [0.75, 0.75, 0.72, 1]},
    {"name": "_Lanes", "type": "Vector", "default": [3.6, 3, 10, 4]},
    {"name": "_Scroll", "type": "Float", "default": 2.5}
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
uniform mat4 _MatrixVP;
uniform mat4 _ObjectToWorld;
in vec3 a_position;
in vec2 a_texcoord0;
out vec2 v_uv;
out vec3 v_worldPos;

void main() {
    v_uv = a_texcoord0;
    vec4 world = _ObjectToWorld * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    gl_Position = _MatrixVP * world;
}

@@ frag
// The road under the driving car, on a flat quad with uv 0..1 across (u) and along (v) it. `_Size` is
// the quad's width and length in metres; the car sits in the middle lane at the quad's centre. The
// asphalt and the markings are generated here: `_Lanes` holds the lane width, the (odd) lane count, the dash
// period and the dash length in metres. "timeDriving" (the wheels' roll angle × 0.3, about the distance
// rolled in metres) times `_Scroll` scrolls the surface along the road (above 1 the road passes faster
// than the wheels roll, which reads better as driving at this distance); "_Alpha" (speed / 20, above 1 when faster) fades
// the road in and streaks the asphalt as it speeds up. Both ends and the shoulders fade out, so the road
// has no visible border.
uniform float _Alpha;
uniform float timeDriving;
uniform vec4 _Size;
uniform vec4 _AsphaltColor;
uniform vec4 _LineColor;
uniform vec4 _Lanes;
uniform float _Scroll;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 _AmbientColor;
in vec2 v_uv;
in vec3 v_worldPos;
out vec4 fragColor;

float hash(vec2 p) {
    p = fract(p * vec2(443.897, 441.423));
    p += dot(p, p.yx + 19.19);
    return fract((p.x + p.y) * p.x);
}

float valueNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = hash(i);
    float b = hash(i + vec2(1.0, 0.0));
    float c = hash(i + vec2(0.0, 1.0));
    float d = hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

// 1 inside a band of half width `halfWidth` around 0, with an edge one pixel soft.
float band(float x, float halfWidth) {
    float w = max(fwidth(x), 1e-4);
    return 1.0 - smoothstep(halfWidth - w, halfWidth + w, abs(x));
}

void main() {
    float across = (v_uv.x - 0.5) * _Size.x;
    float along = (v_uv.y - 0.5) * _Size.y;
    float s = along + timeDriving * _Scroll;
    float speed = clamp(_Alpha, 0.0, 2.0);

    // Asphalt: coarse patches and fine grit, stretched along the road as the speed blurs it.
    vec2 q = vec2(across, s / (1.0 + 5.0 * speed));
    float patches = valueNoise(q * 0.35) * 0.6 + valueNoise(q * 1.3) * 0.4;
    float grit = valueNoise(q * 9.0) * 0.6 + valueNoise(q * 23.0) * 0.4;
    float gritAmount = mix(0.35, 0.08, clamp(speed, 0.0, 1.0));
    vec3 albedo = _AsphaltColor.rgb * (0.75 + 0.5 * patches) * (1.0 - gritAmount + 2.0 * gritAmount * grit);
    // Darker tyre tracks in each lane.
    float laneWidth = _Lanes.x;
    float inLane = across - laneWidth * floor(across / laneWidth + 0.5);
    albedo *= 1.0 - 0.18 * (band(abs(inLane) - 0.8, 0.3));

    // Markings: dashed lines between the lanes, solid lines at both edges, worn by the fine noise.
    float halfRoad = 0.5 * laneWidth * _Lanes.y;
    float lineHalf = 0.075;
    float dashPos = fract(s / _Lanes.z) * _Lanes.z;
    float dashEdge = max(fwidth(s), 1e-4) + 0.5 * speed;
    float dash = smoothstep(0.0, dashEdge, dashPos) * (1.0 - smoothstep(_Lanes.w - dashEdge, _Lanes.w, dashPos));
    // The car's lane is centred, so the dividers lie half a lane off the lane centres.
    float divider = band(abs(inLane) - 0.5 * laneWidth, lineHalf) * step(abs(across), halfRoad - 0.5 * laneWidth + 0.5);
    float edges = band(abs(across) - halfRoad + 0.25, lineHalf + 0.02);
    float marking = max(divider * dash, edges) * (0.8 + 0.2 * grit);
    albedo = mix(albedo, _LineColor.rgb, marking);
    // The shoulder beyond the edge lines is rougher and lighter.
    float shoulder = smoothstep(halfRoad, halfRoad + 0.4, abs(across));
    albedo = mix(albedo, albedo * 1.35 + vec3(0.01), shoulder);

    vec3 n = vec3(0.0, 1.0, 0.0);
    vec3 l = normalize(_WorldSpaceLightPos0.xyz + vec3(0.0, 1e-6, 0.0));
    vec3 v = normalize(_WorldSpaceCameraPos - v_worldPos);
    vec3 h = normalize(l + v);
    vec3 c = albedo * (_LightColor0.rgb * max(dot(n, l), 0.0) + _AmbientColor.rgb);
    c += _LightColor0.rgb * pow(max(dot(n, h), 0.0), 24.0) * mix(0.02, 0.12, marking);

    float fadeAlong = 1.0 - smoothstep(0.25, 0.5, abs(v_uv.y - 0.5));
    float fadeAcross = 1.0 - smoothstep(halfRoad + 0.6, 0.5 * _Size.x, abs(across));
    fragColor = vec4(c, clamp(_Alpha, 0.0, 1.0) * fadeAlong * fadeAcross);
}
