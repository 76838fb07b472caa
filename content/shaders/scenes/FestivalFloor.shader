{
  "name": "Showroom/Scenes/FestivalFloor",
  "queue": 1500,
  "properties": [
    {"name": "_MainTex", "type": "Texture2D", "default": "black"},
    {"name": "paramY", "type": "Vector", "default": [1, 0, 0, 0]},
    {"name": "aspectBG", "type": "Float", "default": 1.0},
    {"name": "_TileSize", "type": "Float", "default": 0.9},
    {"name": "_PatternFade", "type": "Vector", "default": [5, 24, 0, 0]},
    {"name": "_PoolColor", "type": "Color", "default": [0.55, 0.42, 0.3, 1]},
    {"name": "_PoolRadius", "type": "Float", "default": 4.5}
  ],
  "keywords": ["INSTANCING_ON"],
  "include": ["common"],
  "passes": [
    {"name": "ForwardBase", "tags": {"LightMode": "ForwardBase"}, "zTest": "LEqual", "zWrite": true, "cull": "Off", "vertex": "vert", "fragment": "frag"}
  ]
}
@@ common
precision highp float;
precision highp int;

@@ vert
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
in vec3 a_position;
#ifdef INSTANCING_ON
in mat4 a_instanceMatrix;
#endif
out vec3 v_worldPos;
out vec3 v_clip;

void main() {
#ifdef INSTANCING_ON
    vec4 world = a_instanceMatrix * vec4(a_position, 1.0);
#else
    vec4 world = _ObjectToWorld * vec4(a_position, 1.0);
#endif
    v_worldPos = world.xyz;
    gl_Position = _MatrixVP * world;
    v_clip = gl_Position.xyw;
}

@@ frag
// The square the car stands on. Its colour is the backdrop picture's own at the same point of the
// screen (cropped as "Showroom/Scenes/FestivalBackdrop" crops it), so the floor runs into the painted
// paving without a seam by day and by night; near the car it adds stone slabs with joints and a pool of
// lamp light, both fading out between `_PatternFade`.x and .y metres. Drawn after the backdrop and
// before the car, writing depth, so the car's ground shadow lies on it and the sky stays behind it.
uniform sampler2D _MainTex;
uniform vec4 paramY;
uniform float aspectBG;
uniform float _TileSize;
uniform vec4 _PatternFade;
uniform vec4 _PoolColor;
uniform float _PoolRadius;
in vec3 v_worldPos;
in vec3 v_clip;
out vec4 fragColor;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

void main() {
    vec2 ndc = v_clip.xy / v_clip.z;
    float ratio = max(paramY.x * aspectBG * aspectBG, 1e-4);
    vec2 scale = ratio > 1.0 ? vec2(1.0 / ratio, 1.0) : vec2(1.0, ratio);
    vec2 uv = 0.5 + 0.5 * (ndc - vec2(0.0, paramY.y)) * scale;
    vec3 picture = texture(_MainTex, clamp(uv, 0.0, 1.0)).rgb;

    vec2 p = v_worldPos.xz / _TileSize;
    // Running bond: every other row shifted by half a slab.
    p.x += 0.5 * mod(floor(p.y), 2.0);
    vec2 cell = floor(p);
    vec2 f = fract(p);
    // Joints a few centimetres wide, softened by the screen-space footprint so they do not shimmer.
    vec2 w = fwidth(p) * 1.5 + 0.02;
    vec2 joint = smoothstep(vec2(0.0), w, f) * smoothstep(vec2(0.0), w, 1.0 - f);
    float slab = 0.9 + 0.2 * hash(cell);
    float d = length(v_worldPos.xz);
    float pattern = 1.0 - smoothstep(_PatternFade.x, _PatternFade.y, d);
    float detail = mix(1.0, slab * mix(0.6, 1.0, joint.x * joint.y), pattern);
    float pool = exp(-pow(d / max(_PoolRadius, 1e-3), 2.0));
    vec3 color = picture * detail + _PoolColor.rgb * pool * (0.25 * slab) * mix(0.7, 1.0, joint.x * joint.y);
    fragColor = vec4(color, 1.0);
}
