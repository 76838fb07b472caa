{
  "name": "Showroom/Unlit",
  "queue": "Geometry",
  "properties": [
    { "name": "_Color", "type": "Color", "default": [1, 1, 1, 1] },
    { "name": "_MainTex", "type": "Texture2D", "default": "white" },
    { "name": "_MainTex_ST", "type": "Vector", "default": [1, 1, 0, 0] }
  ],
  "keywords": ["VERTEX_COLOR", "INSTANCING_ON"],
  "include": ["common"],
  "passes": [
    {
      "name": "Unlit",
      "tags": { "LightMode": "ForwardBase" },
      "zTest": "LEqual", "zWrite": true, "cull": "Back",
      "vertex": "vert", "fragment": "frag"
    }
  ]
}
@@ common
precision highp float;
uniform vec4 _Color;
uniform vec4 _MainTex_ST;

@@ vert
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
in vec3 a_position;
in vec2 a_texcoord0;
in vec4 a_color;
#ifdef INSTANCING_ON
in mat4 a_instanceMatrix;
#endif
out vec2 v_uv;
out vec4 v_color;

void main() {
#ifdef INSTANCING_ON
    mat4 model = a_instanceMatrix;
#else
    mat4 model = _ObjectToWorld;
#endif
    v_uv = a_texcoord0 * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef VERTEX_COLOR
    v_color = a_color * _Color;
#else
    v_color = _Color;
#endif
    gl_Position = _MatrixVP * (model * vec4(a_position, 1.0));
}

@@ frag
uniform sampler2D _MainTex;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;

void main() {
    fragColor = texture(_MainTex, v_uv) * v_color;
}
