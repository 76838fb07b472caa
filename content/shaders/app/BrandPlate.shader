{
  "name": "Showroom/App/BrandPlate",
  "queue": "Geometry",
  "properties": [
    {"name": "_Layer", "type": "Float", "default": 0.0},
    {"name": "_PlateColor", "type": "Color", "default": [0.018, 0.022, 0.028, 1]},
    {"name": "_BorderColor", "type": "Color", "default": [0.62, 0.64, 0.66, 1]},
    {"name": "_MarkColor", "type": "Color", "default": [0.16, 0.72, 0.62, 1]},
    {"name": "_Aspect", "type": "Float", "default": 4.33}
  ],
  "include": ["common"],
  "passes": [
    {"name": "ForwardBase", "tags": {"LightMode": "ForwardBase"}, "zTest": "LEqual", "zWrite": true, "cull": "Back", "vertex": "vert", "fragment": "frag", "blend": ["SrcAlpha", "OneMinusSrcAlpha"]}
  ]
}
@@ common
precision highp float;
precision highp int;

@@ vert
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixVP;
in vec3 a_position;
in vec3 a_normal;
in vec2 a_texcoord0;
out vec3 v_worldPos;
out vec3 v_normal;
out vec3 v_objectNormal;
out vec2 v_uv;

void main() {
    vec4 world = _ObjectToWorld * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = transpose(mat3(_WorldToObject)) * a_normal;
    v_objectNormal = a_normal;
    v_uv = a_texcoord0;
    gl_Position = _MatrixVP * world;
}

@@ frag
// The brand plate, on a thin box whose two large faces (±z) carry uv 0..1 as read from outside.
// `_Layer` 0 is the plate: dark `_PlateColor` with a polished `_BorderColor` rim. `_Layer` 1 is the
// emblem on a slightly larger box around it, drawn only where the mark is: a pebble, a small boat
// with its sail and a wave line under it in `_MarkColor`. `_Aspect` is the face's width over its height.
uniform float _Layer;
uniform vec4 _PlateColor;
uniform vec4 _BorderColor;
uniform vec4 _MarkColor;
uniform float _Aspect;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 _AmbientColor;
in vec3 v_worldPos;
in vec3 v_normal;
in vec3 v_objectNormal;
in vec2 v_uv;
out vec4 fragColor;

float fill(float d) {
    float w = max(fwidth(d), 1e-4);
    return 1.0 - smoothstep(-w, w, d);
}

// Signed distance of the emblem, in plate heights around the face's centre.
float emblem(vec2 p) {
    float pebble = length((p - vec2(-0.95, 0.02)) / vec2(0.3, 0.21)) - 1.0;
    pebble *= 0.21;
    vec2 h = p - vec2(0.25, -0.1);
    float hull = max(abs(h.y) - 0.06, abs(h.x) - (0.3 + h.y * 1.4));
    vec2 s = p - vec2(0.27, -0.03);
    float sail = max(max(-s.x, -s.y), s.x * 1.4 + s.y * 0.9 - 0.24);
    float mast = max(abs(p.x - 0.25) - 0.012, abs(p.y - 0.1) - 0.14);
    float wave = abs(p.y + 0.26 - 0.025 * sin(p.x * 16.0)) - 0.014;
    wave = max(wave, abs(p.x - 0.1) - 0.95);
    return min(min(pebble, hull), min(min(sail, mast), wave));
}

void main() {
    bool face = abs(v_objectNormal.z) > 0.5;
    vec3 n = normalize(v_normal);
    vec3 l = normalize(_WorldSpaceLightPos0.xyz + vec3(0.0, 1e-6, 0.0));
    vec3 v = normalize(_WorldSpaceCameraPos - v_worldPos);
    float diffuse = max(dot(n, l), 0.0);
    float specular = pow(max(dot(n, normalize(l + v)), 0.0), 48.0);
    vec2 p = vec2((v_uv.x - 0.5) * _Aspect, v_uv.y - 0.5);
    if (_Layer < 0.5) {
        vec2 edge = min(v_uv, 1.0 - v_uv) * vec2(_Aspect, 1.0);
        float rim = face ? fill(min(edge.x, edge.y) - 0.05) : 1.0;
        vec3 albedo = mix(_PlateColor.rgb * (0.9 + 0.2 * v_uv.y), _BorderColor.rgb, rim);
        vec3 c = albedo * (_LightColor0.rgb * diffuse + _AmbientColor.rgb) + _LightColor0.rgb * specular * mix(0.15, 0.6, rim);
        fragColor = vec4(c, 1.0);
    } else {
        float mark = face ? fill(emblem(p)) : 0.0;
        if (mark < 0.01) discard;
        vec3 c = _MarkColor.rgb * (_LightColor0.rgb * diffuse + _AmbientColor.rgb + 0.35) + _LightColor0.rgb * specular * 0.4;
        fragColor = vec4(c, mark);
    }
}
