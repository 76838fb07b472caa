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
in vec3 a_position;
out vec2 v_uv;
out float v_fade;

void main() {
    int id = gl_InstanceID + instOffset;
    int w = max(wParticleRT, 1);
    ivec2 texel = ivec2(id % w, id / w);
    vec4 s0 = texelFetch(ParticleBufferRT0, texel, 0);
    vec4 s1 = texelFetch(ParticleBufferRT1, texel, 0);
    v_uv = a_position.xy + 0.5;
    if (!(s0.w < s1.w)) {
        // Not alive: outside the clip volume.
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        v_fade = 0.0;
        return;
    }
    // Camera axes in world space: the rows of the view matrix.
    vec3 right = vec3(_MatrixV[0][0], _MatrixV[1][0], _MatrixV[2][0]);
    vec3 up = vec3(_MatrixV[0][1], _MatrixV[1][1], _MatrixV[2][1]);
    vec3 forward = -vec3(_MatrixV[0][2], _MatrixV[1][2], _MatrixV[2][2]);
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
    gl_Position = _MatrixVP * vec4(world, 1.0);
}

@@ frag
precision highp float;
uniform vec4 _Color;
uniform float roundness;
in vec2 v_uv;
in float v_fade;
out vec4 fragColor;

void main() {
    // roundness 0: the full square; 1: a disk fading from its centre.
    float r = length(v_uv * 2.0 - 1.0);
    float disk = clamp(1.0 - r, 0.0, 1.0);
    float a = mix(1.0, disk * disk * (3.0 - 2.0 * disk), roundness);
    fragColor = vec4(_Color.rgb, _Color.a * a * v_fade);
}
