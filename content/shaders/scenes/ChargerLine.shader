{
  "name": "Showroom/Scenes/ChargerLine",
  "queue": 2000,
  "properties": [
    {"name": "_Color", "type": "Color", "default": [0.05, 0.05, 0.055, 1]},
    {"name": "_ChargeColor", "type": "Color", "default": [0.15, 1.2, 0.6, 1]},
    {"name": "lineOffset", "type": "Float", "default": 0.0},
    {"name": "ratioCharger", "type": "Float", "default": 0.0},
    {"name": "_PostColor", "type": "Color", "default": [0.22, 0.23, 0.25, 1]}
  ],
  "include": ["common"],
  "passes": [
    {"name": "ForwardBase", "tags": {"LightMode": "ForwardBase"}, "zTest": "LEqual", "zWrite": true, "cull": "Off", "vertex": "vert", "fragment": "frag"}
  ]
}
@@ common
precision highp float;
precision highp int;

@@ vert
// The charging cable from the port down to the floor and away from the car into its post. The mesh is
// authored for a port at height 0.978 m (local y = 0 at the port, -0.978 at the floor); "lineOffset" (port
// height − 0.978) stretches the hanging part so that the cable still reaches the floor for a higher or
// lower port.
uniform mat4 _MatrixVP;
uniform mat4 _ObjectToWorld;
uniform float lineOffset;
in vec3 a_position;
in vec3 a_normal;
in vec2 a_texcoord0;
out vec2 v_uv;
out vec3 v_normal;
out vec3 v_worldPos;

void main() {
    vec3 p = a_position;
    float hang = clamp(-p.y / 0.978, 0.0, 1.0);
    p.y -= lineOffset * hang;
    v_uv = a_texcoord0;
    v_normal = mat3(_ObjectToWorld) * a_normal;
    vec4 world = _ObjectToWorld * vec4(p, 1.0);
    v_worldPos = world.xyz;
    gl_Position = _MatrixVP * world;
}

@@ frag
// The cable's dark rubber sheath (uv.y 0…1 around it) and the post (uv.y 2), lit by the scene's light
// with a soft highlight. While charging ("ratioCharger" 1) light pulses run along the cable from the port
// (uv.x) and the post's display band glows, bright enough for the bloom; plugged in without charging
// the band shows a dim steady light.
uniform vec4 _Color;
uniform vec4 _ChargeColor;
uniform vec4 _PostColor;
uniform float ratioCharger;
uniform vec4 _Time;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 _AmbientColor;
in vec2 v_uv;
in vec3 v_normal;
in vec3 v_worldPos;
out vec4 fragColor;

void main() {
    vec3 n = normalize(v_normal);
    vec3 l = normalize(_WorldSpaceLightPos0.xyz + vec3(0.0, 1e-6, 0.0));
    vec3 v = normalize(_WorldSpaceCameraPos - v_worldPos);
    bool post = v_uv.y > 1.5;
    vec3 albedo = post ? _PostColor.rgb : _Color.rgb;
    vec3 c = albedo * (_LightColor0.rgb * max(dot(n, l), 0.0) + _AmbientColor.rgb);
    c += _LightColor0.rgb * pow(max(dot(reflect(-l, n), v), 0.0), post ? 24.0 : 48.0) * (post ? 0.15 : 0.3);
    if (post) {
        // A display band two thirds up the post.
        float band = smoothstep(0.6, 0.62, v_uv.x) * (1.0 - smoothstep(0.76, 0.78, v_uv.x));
        float breathe = 0.6 + 0.4 * sin(_Time.y * 2.0);
        c += _ChargeColor.rgb * band * mix(0.12, breathe, ratioCharger);
    } else {
        float pulse = pow(0.5 + 0.5 * sin((v_uv.x * 6.0 - _Time.y * 1.5) * 6.2831853), 6.0);
        c += _ChargeColor.rgb * ratioCharger * (0.25 + pulse);
    }
    fragColor = vec4(c, 1.0);
}
