{
  "name": "Showroom/Scenes/ChargerLine",
  "queue": 3000,
  "properties": [
    {"name": "_Color", "type": "Color", "default": [0.05, 0.05, 0.055, 1]},
    {"name": "_ChargeColor", "type": "Color", "default": [0.15, 1.2, 0.6, 1]},
    {"name": "lineOffset", "type": "Float", "default": 0.0},
    {"name": "ratioCharger", "type": "Float", "default": 0.0}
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
// The charging cable from the port down to the floor and away from the car. The mesh is authored for a
// port at height 0.978 m (local y = 0 at the port, -0.978 at the floor); "lineOffset" (port height −
// 0.978) stretches the hanging part so that the cable still reaches the floor for a higher or lower port.
uniform mat4 _MatrixVP;
uniform mat4 _ObjectToWorld;
uniform float lineOffset;
in vec3 a_position;
in vec2 a_texcoord0;
out vec2 v_uv;

void main() {
    vec3 p = a_position;
    float hang = clamp(-p.y / 0.978, 0.0, 1.0);
    p.y -= lineOffset * hang;
    v_uv = a_texcoord0;
    gl_Position = _MatrixVP * (_ObjectToWorld * vec4(p, 1.0));
}

@@ frag
// The cable's dark sheath; while charging ("ratioCharger" 1) light pulses run along it (u from the
// port), drawn bright enough for the bloom.
uniform vec4 _Color;
uniform vec4 _ChargeColor;
uniform float ratioCharger;
uniform vec4 _Time;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    float pulse = pow(0.5 + 0.5 * sin((v_uv.x * 6.0 - _Time.y * 1.5) * 6.2831853), 6.0);
    vec3 c = _Color.rgb + _ChargeColor.rgb * ratioCharger * (0.25 + pulse);
    fragColor = vec4(c, 1.0);
}
