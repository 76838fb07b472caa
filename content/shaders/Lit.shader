{
  "name": "Showroom/Lit",
  "queue": "Geometry",
  "properties": [
    { "name": "_Color", "type": "Color", "default": [1, 1, 1, 1] },
    { "name": "_MainTex", "type": "Texture2D", "default": "white" },
    { "name": "_MainTex_ST", "type": "Vector", "default": [1, 1, 0, 0] },
    { "name": "_Glossiness", "type": "Float", "default": 0.5 },
    { "name": "_SpecColor", "type": "Color", "default": [0.2, 0.2, 0.2, 1] },
    { "name": "_EmissionColor", "type": "Color", "default": [0, 0, 0, 1] }
  ],
  "keywords": ["EMISSION", "INSTANCING_ON"],
  "include": ["common"],
  "passes": [
    {
      "name": "ForwardBase",
      "tags": { "LightMode": "ForwardBase" },
      "zTest": "LEqual", "zWrite": true, "cull": "Back",
      "vertex": "vert", "fragment": "frag"
    }
  ]
}
@@ common
precision highp float;
uniform vec4 _MainTex_ST;

@@ vert
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixVP;
in vec3 a_position;
in vec3 a_normal;
in vec2 a_texcoord0;
#ifdef INSTANCING_ON
in mat4 a_instanceMatrix;
#endif
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;

void main() {
#ifdef INSTANCING_ON
    mat4 model = a_instanceMatrix;
    v_normal = mat3(model) * a_normal;
#else
    mat4 model = _ObjectToWorld;
    // The inverse transpose keeps normals perpendicular under non-uniform scale.
    v_normal = transpose(mat3(_WorldToObject)) * a_normal;
#endif
    vec4 world = model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_uv = a_texcoord0 * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = _MatrixVP * world;
}

@@ frag
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform vec4 _SpecColor;
uniform vec4 _EmissionColor;
// Set by the pipeline: direction towards the light (w = 0), its colour, and the ambient colour.
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 _AmbientColor;
uniform vec3 _WorldSpaceCameraPos;
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec4 albedo = texture(_MainTex, v_uv) * _Color;
    vec3 n = normalize(v_normal);
    vec3 l = normalize(_WorldSpaceLightPos0.xyz);
    vec3 v = normalize(_WorldSpaceCameraPos - v_worldPos);
    vec3 h = normalize(l + v);
    float diffuse = max(dot(n, l), 0.0);
    float shininess = exp2(10.0 * _Glossiness + 1.0);
    float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), shininess) : 0.0;
    vec3 color = albedo.rgb * (_AmbientColor.rgb + _LightColor0.rgb * diffuse) + _SpecColor.rgb * _LightColor0.rgb * specular;
#ifdef EMISSION
    color += _EmissionColor.rgb;
#endif
    fragColor = vec4(color, albedo.a);
}
