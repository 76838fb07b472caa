{
  "name": "Showroom/Particle/Billboard",
  "queue": "Transparent",
  "properties": [
    { "name": "_Color", "type": "Color", "default": [1, 1, 1, 1] },
    { "name": "particleSize", "type": "Vector", "default": [0.05, 0.05, 0, 0] },
    { "name": "stretch", "type": "Float", "default": 0 },
    { "name": "roundness", "type": "Float", "default": 1 },
    { "name": "fadeIn", "type": "Float", "default": 0 },
    { "name": "sizeRandom", "type": "Float", "default": 0 },
    { "name": "brightnessRandom", "type": "Float", "default": 0 },
    { "name": "colorRandom", "type": "Float", "default": 0 },
    { "name": "burst", "type": "Vector", "default": [0, 0, 0, 0] },
    { "name": "useMtx", "type": "Float", "default": 0 },
    { "name": "mtxMV", "type": "Matrix" },
    { "name": "mtxP", "type": "Matrix" },
    { "name": "ratio", "type": "Float", "default": 1 },
    { "name": "enable", "type": "Float", "default": 1 },
    { "name": "instOffset", "type": "Int", "default": 0 },
    { "name": "ParticleBufferRT0", "type": "Texture2D", "default": "black" },
    { "name": "ParticleBufferRT1", "type": "Texture2D", "default": "black" }
  ],
  "passes": [
    {
      "name": "Particle",
      "tags": { "LightMode": "ForwardBase" },
      "blend": ["SrcAlpha", "OneMinusSrcAlpha"],
      "zTest": "LEqual", "zWrite": false, "cull": "Off",
      "vertex": "vert", "fragment": "frag"
    }
  ]
}
@@ vert
precision highp float;
precision highp int;
precision highp sampler2D;
// One camera-facing quad per live particle, read from the state textures by instance index; with
// `stretch` the quad's y axis follows the particle's screen-space motion (streaks). The mesh is
// MeshMgr's square (RegularPolygon 4): corners at ±0.5.
uniform sampler2D ParticleBufferRT0;
uniform sampler2D ParticleBufferRT1;
uniform int instOffset;
uniform int wParticleRT;
uniform mat4 _MatrixV;
uniform mat4 _MatrixVP;
uniform vec4 particleSize;
uniform float stretch;
uniform float fadeIn;
uniform float sizeRandom;
uniform float brightnessRandom;
uniform float colorRandom;
uniform vec4 burst;
// With useMtx 1 the particles are in the space of mtxMV (model-view) and projected by mtxP, the
// projection its owner set (a festival backdrop's lens-shifted camera); else world space and the camera.
uniform float useMtx;
uniform mat4 mtxMV;
uniform mat4 mtxP;
in vec3 a_position;
out vec2 v_uv;
out float v_fade;
out vec3 v_tint;

void main() {
    int id = gl_InstanceID + instOffset;
    int w = max(wParticleRT, 1);
    ivec2 texel = ivec2(id % w, id / w);
    vec4 s0 = texelFetch(ParticleBufferRT0, texel, 0);
    vec4 s1 = texelFetch(ParticleBufferRT1, texel, 0);
    v_uv = a_position.xy + 0.5;
    if (!(s0.w < s1.w) || s0.w < 0.0) {
        // Not alive: outside the clip volume.
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        v_fade = 0.0;
        v_tint = vec3(1.0);
        return;
    }
    mat4 view = useMtx > 0.5 ? mtxMV : _MatrixV;
    // Camera axes in the particles' space: the rows of the view matrix.
    vec3 right = vec3(view[0][0], view[1][0], view[2][0]);
    vec3 up = vec3(view[0][1], view[1][1], view[2][1]);
    vec3 forward = -vec3(view[0][2], view[1][2], view[2][2]);
    // Per particle, from its index: size and brightness vary by up to sizeRandom and brightnessRandom.
    uint h = uint(id) * 2654435761u;
    float r0 = float((h >> 8u) & 0xffffu) / 65535.0;
    float r1 = float((h >> 3u) & 0xffu) / 255.0;
    float scale = 1.0 - sizeRandom * r0;
    vec3 axisY = up;
    float width = particleSize.x * scale;
    float extent = particleSize.y * scale;
    if (stretch > 0.0) {
        vec3 motion = s1.xyz - forward * dot(s1.xyz, forward);
        float speed = length(motion);
        if (speed > 1e-4) {
            axisY = motion / speed;
            right = normalize(cross(forward, axisY));
            extent += speed * stretch;
        }
    }
    vec3 world = s0.xyz + right * a_position.x * width + axisY * a_position.y * extent;
    v_fade = fadeIn > 0.0 ? clamp(s0.w / fadeIn, 0.0, 1.0) * clamp((s1.w - s0.w) / fadeIn, 0.0, 1.0) : 1.0;
    v_fade *= 1.0 - brightnessRandom * r1;
    // A hue per burst (per particle without bursts), blended in by colorRandom.
    int group = burst.x >= 1.0 ? id / int(burst.x) : id;
    float hue = float((uint(group) * 2654435761u >> 12u) & 1023u) / 1023.0;
    vec3 rainbow = clamp(abs(fract(hue + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0, 0.0, 1.0);
    v_tint = mix(vec3(1.0), rainbow, colorRandom);
    gl_Position = useMtx > 0.5 ? mtxP * (mtxMV * vec4(world, 1.0)) : _MatrixVP * vec4(world, 1.0);
}

@@ frag
precision highp float;
uniform vec4 _Color;
uniform float roundness;
// The festival's fade and switch; both 1 unless an owner drives them.
uniform float ratio;
uniform float enable;
in vec2 v_uv;
in float v_fade;
in vec3 v_tint;
out vec4 fragColor;

void main() {
    // roundness 0: the full square; 1: a disk fading from its centre.
    float r = length(v_uv * 2.0 - 1.0);
    float disk = clamp(1.0 - r, 0.0, 1.0);
    float a = mix(1.0, disk * disk * (3.0 - 2.0 * disk), roundness);
    fragColor = vec4(_Color.rgb * v_tint, _Color.a * a * v_fade * ratio * enable);
}
