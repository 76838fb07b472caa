{
  "name": "Showroom/Particle/ShootingStar",
  "queue": "Transparent",
  "properties": [
    { "name": "_Color", "type": "Color", "default": [1.0, 0.96, 0.88, 1.0] },
    { "name": "timeShootingStar", "type": "Float", "default": 0 },
    { "name": "angleShootingStars", "type": "FloatArray" },
    { "name": "ratio", "type": "Float", "default": 1 },
    { "name": "streakLength", "type": "Float", "default": 14 },
    { "name": "streakWidth", "type": "Float", "default": 0.3 }
  ],
  "passes": [
    {
      "name": "ShootingStar",
      "tags": { "LightMode": "ForwardBase" },
      "blend": ["SrcAlpha", "One"],
      "zTest": "LEqual", "zWrite": false, "cull": "Off",
      "vertex": "vert", "fragment": "frag"
    }
  ]
}
@@ vert
precision highp float;
precision highp int;
// The shooting stars of the night sky, drawn by the flight the environment schedules: instance i of the
// renderer's range is one streak whose path heads "angleShootingStars"[i] (radians, from the camera's
// right toward its view, which the environment derives from the camera's yaw; the receding part
// shortened so that it crosses the view) and descends, starting
// 90 m out in front of the camera at a height and bearing hashed from the flight's angles. Its head runs
// along the path while "timeShootingStar" goes from 0 to 1 (one flight); the streak fades in and out
// within the flight and is gone from 0.9 on. Nothing moves between flights, so a still picture holds.
uniform mat4 _MatrixV;
uniform mat4 _MatrixVP;
uniform vec3 _WorldSpaceCameraPos;
uniform int instOffset;
uniform float timeShootingStar;
uniform float angleShootingStars[3];
uniform float streakLength;
uniform float streakWidth;
in vec3 a_position;
out float v_along;
out float v_across;
out float v_fade;

float hash(uint n) {
    n = (n ^ 61u) ^ (n >> 16u);
    n *= 9u;
    n = n ^ (n >> 4u);
    n *= 0x27d4eb2du;
    n = n ^ (n >> 15u);
    return float(n >> 8u) / 16777216.0;
}

void main() {
    int i = clamp(gl_InstanceID + instOffset, 0, 2);
    float angle = angleShootingStars[i];
    uint key = floatBitsToUint(angle) ^ uint(i * 7919);
    // The camera's heading on the floor plane and its right-hand side.
    vec3 forward = -vec3(_MatrixV[0][2], _MatrixV[1][2], _MatrixV[2][2]);
    vec2 heading = normalize(length(forward.xz) > 1e-4 ? forward.xz : vec2(0.0, 1.0));
    vec2 right = vec2(heading.y, -heading.x);
    float bearing = (hash(key) - 0.5) * 0.8;
    float elevation = 0.14 + hash(key + 1u) * 0.2;
    vec2 ground = heading * cos(bearing) + right * sin(bearing);
    vec3 start = _WorldSpaceCameraPos + vec3(ground.x * cos(elevation), sin(elevation), ground.y * cos(elevation)) * 90.0;
    // Mostly across the view, receding more the larger the angle, and falling.
    vec2 travel = right * cos(angle) + heading * (0.35 * sin(angle));
    vec3 path = normalize(vec3(travel.x, -0.45, travel.y));
    float t = clamp(timeShootingStar, 0.0, 1.0);
    v_fade = smoothstep(0.0, 0.15, t) * (1.0 - smoothstep(0.6, 0.9, t));
    vec3 head = start + path * 40.0 * t;
    float along = a_position.x + 0.5;
    vec3 toCamera = normalize(_WorldSpaceCameraPos - head);
    vec3 side = normalize(cross(path, toCamera));
    vec3 world = head - path * streakLength * (1.0 - along) * v_fade + side * a_position.y * streakWidth;
    v_along = along;
    v_across = a_position.y * 2.0;
    gl_Position = _MatrixVP * vec4(world, 1.0);
}

@@ frag
precision highp float;
uniform vec4 _Color;
uniform float ratio;
in float v_along;
in float v_across;
in float v_fade;
out vec4 fragColor;

void main() {
    // Brightest at the head, a thin soft line across.
    float core = 1.0 - clamp(abs(v_across), 0.0, 1.0);
    float a = v_along * v_along * core * core * v_fade * ratio;
    fragColor = vec4(_Color.rgb, _Color.a * a);
}
