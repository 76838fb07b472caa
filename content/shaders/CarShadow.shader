{
  "name": "Showroom/Car/Shadow",
  "queue": 2950,
  "properties": [
    {"name": "_Color", "type": "Color", "default": [0, 0, 0, 0.85]},
    {"name": "_MainTex", "type": "Texture2D", "default": "white"},
    {"name": "_MainTex_ST", "type": "Vector", "default": [1, 1, 0, 0]},
    {"name": "_Size", "type": "Vector", "default": [0.36, 0.42, 0.12, 0.08]},
    {"name": "_Scale", "type": "Float", "default": 1.0},
    {"name": "_Pow", "type": "Float", "default": 1.5}
  ],
  "keywords": ["INSTANCING_ON"],
  "include": ["common"],
  "passes": [
    {"name": "ForwardBase", "tags": {"LightMode": "ForwardBase"}, "zTest": "LEqual", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag", "blend": ["SrcAlpha", "OneMinusSrcAlpha"]}
  ]
}
@@ common
precision highp float;
precision highp int;

@@ vert
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixVP;
uniform vec4 _MainTex_ST;
in vec3 a_position;
in vec3 a_normal;
in vec2 a_texcoord0;
#ifdef INSTANCING_ON
in mat4 a_instanceMatrix;
#endif
out vec3 v_worldPos;
out vec3 v_objectPos;
out vec3 v_normal;
out vec2 v_uv;

void main() {
#ifdef INSTANCING_ON
    mat4 model = a_instanceMatrix;
    v_normal = transpose(inverse(mat3(model))) * a_normal;
#else
    mat4 model = _ObjectToWorld;
    // The inverse transpose keeps normals perpendicular under non-uniform scale.
    v_normal = transpose(mat3(_WorldToObject)) * a_normal;
#endif
    vec4 world = model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_objectPos = a_position;
    v_uv = a_texcoord0 * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = _MatrixVP * world;
}

@@ frag
// The soft shadow under the car, on a ground quad with uv 0..1 (drawn before the transparent queue, so
// under the glass). The footprint is a rounded rectangle around the quad's centre: `_Size` holds its
// half extents in uv (x, y), corner radius (z) and the width of its soft edge (w); `_MainTex` red
// (white by default) shapes it further, as a baked contact shadow. `_Scale` grows the footprint about
// the centre, `_Pow` sharpens (above 1) or widens (below 1) the falloff; `_Color` is the shadow's
// colour, its alpha the darkness at the centre.
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _Size;
uniform float _Scale;
uniform float _Pow;
in vec3 v_worldPos;
in vec3 v_objectPos;
in vec3 v_normal;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec2 uv = (v_uv - 0.5) / max(_Scale, 1e-3) + 0.5;
    vec2 q = abs(uv - 0.5) - _Size.xy + _Size.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - _Size.z;
    float shape = 1.0 - smoothstep(-_Size.w, _Size.w, d);
    float baked = all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0))) ? texture(_MainTex, uv).r : 0.0;
    float shadow = pow(clamp(shape * baked, 0.0, 1.0), max(_Pow, 1e-3));
    fragColor = vec4(_Color.rgb, _Color.a * shadow);
}
