{
  "name": "Showroom/Particle/Splash",
  "queue": "Transparent",
  "properties": [
    { "name": "_Color", "type": "Color", "default": [0.8, 0.85, 0.9, 0.5] },
    { "name": "splashRate", "type": "Float", "default": 1.5 },
    { "name": "splashSize", "type": "Float", "default": 0.6 },
    { "name": "floorY", "type": "Float", "default": 0 }
  ],
  "passes": [
    {
      "name": "Splash",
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
// Rain splashes on the floor grid of ExtendFillGridXZ: one flat quad per cell of the camera's view
// wedge, instance 0 at the far edge ("numCell" cells up to the far row). Row k of the wedge holds
// 2·q·k cells ("paramFillGrid0" = (direction r, skew t, q, 1/q)); rows step along (cos r, sin r) by
// "paramFillGrid1".x and cells across it by .y (1, 1 for the axis wedges; the diagonal ones step half
// a cell in x and z per row, the spacing of diagonal lines, and one cell in x and z across, so that
// their halved q still opens the wedge to the view; their skew's half a cell per row is taken off, so
// that the wedge turns toward the view's own direction). "idOffset" is the cell a little behind the camera.
// Each cell splashes `splashRate` times a second at a phase of its own.
uniform mat4 _MatrixVP;
uniform float time;
uniform float cellSize;
uniform vec4 idOffset;
uniform int numCell;
uniform vec4 paramFillGrid0;
uniform vec4 paramFillGrid1;
uniform float splashRate;
uniform float splashSize;
uniform float floorY;
in vec3 a_position;
out vec2 v_uv;
out float v_phase;

float hash(vec2 p) {
    uvec2 q = uvec2(ivec2(p) + 32768) * uvec2(1597334677u, 3812015801u);
    uint n = (q.x ^ q.y) * 1597334677u;
    return float(n >> 8u) / 16777216.0;
}

void main() {
    float q = max(paramFillGrid0.z, 1e-3);
    float cell = float(numCell - 1 - gl_InstanceID);
    // The row holding the cell: the largest k with k(k − 1)q <= cell.
    float k = floor((1.0 + sqrt(1.0 + 4.0 * cell / q)) * 0.5);
    float skew = paramFillGrid1.x < 0.9 ? paramFillGrid0.y - 0.5 : paramFillGrid0.y;
    float across = cell - k * (k - 1.0) * q - k * q + skew * k;
    vec2 dir = vec2(cos(paramFillGrid0.x), sin(paramFillGrid0.x)) * paramFillGrid1.x;
    vec2 side = vec2(-sin(paramFillGrid0.x), cos(paramFillGrid0.x)) * paramFillGrid1.y;
    vec2 grid = floor(idOffset.xy + dir * k + side * across + 0.5);
    float h = hash(grid);
    float phase = fract(time * splashRate + h);
    vec2 jitter = vec2(hash(grid + 17.0), hash(grid + 41.0)) - 0.5;
    vec2 centre = (grid + 0.5 + jitter * 0.6) * cellSize;
    vec2 corner = a_position.xy * splashSize * cellSize;
    v_uv = a_position.xy * 2.0;
    v_phase = phase;
    gl_Position = _MatrixVP * vec4(centre.x + corner.x, floorY + 0.002, centre.y + corner.y, 1.0);
}

@@ frag
precision highp float;
uniform vec4 _Color;
in vec2 v_uv;
in float v_phase;
out vec4 fragColor;

void main() {
    // An expanding ring that fades as it grows.
    float r = length(v_uv);
    float ring = 1.0 - clamp(abs(r - v_phase) / 0.12, 0.0, 1.0);
    float a = ring * (1.0 - v_phase) * step(r, 1.0);
    fragColor = vec4(_Color.rgb, _Color.a * a);
}
