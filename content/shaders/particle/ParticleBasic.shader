{
  "name": "Showroom/Particle/Basic",
  "properties": [
    { "name": "emitCenter", "type": "Vector", "default": [0, 0, 0, 0] },
    { "name": "emitSize", "type": "Vector", "default": [0, 0, 0, 0] },
    { "name": "emitStep", "type": "Vector", "default": [0, 0, 0, 0] },
    { "name": "emitVelocity", "type": "Vector", "default": [0, 0, 0, 0] },
    { "name": "emitVelocityRandom", "type": "Vector", "default": [0, 0, 0, 0] },
    { "name": "lifeTime", "type": "Vector", "default": [1, 1, 0, 0] },
    { "name": "gravity", "type": "Vector", "default": [0, 0, 0, 0] },
    { "name": "drift", "type": "Vector", "default": [0, 0, 0, 0] },
    { "name": "drag", "type": "Float", "default": 0 },
    { "name": "floorY", "type": "Float", "default": -100000 },
    { "name": "respawn", "type": "Float", "default": 0 },
    { "name": "burst", "type": "Vector", "default": [0, 0, 0, 0] }
  ],
  "passes": [
    { "name": "Emit", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "emit", "include": ["common", "emitting"] },
    { "name": "Update", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "update", "include": ["common", "emitting"] }
  ]
}
@@ common
precision highp float;
precision highp int;
// Samplers default to low precision, which drivers may read as 16-bit floats: the state needs 32.
precision highp sampler2D;
// State: channel 0 = position (xyz) and age in seconds (w); channel 1 = velocity (xyz) and life span (w).
// A particle lives while 0 <= age < life span; a cleared entry (life span 0) is not alive.
uniform sampler2D ParticleBufferRT0;
uniform sampler2D ParticleBufferRT1;
uniform vec4 processRange;
uniform int startID;
uniform int endID;
uniform int wParticleRT;
uniform int numParticle;
uniform float time;
uniform float deltaTime;

@@ vert
in vec3 a_position;
void main() {
    // The full-screen quad squeezed to the processed rows.
    float y = mix(processRange.x, processRange.y, a_position.y * 0.5 + 0.5);
    gl_Position = vec4(a_position.x, y * 2.0 - 1.0, 0.0, 1.0);
}

@@ emitting
uniform vec4 emitCenter;
uniform vec4 emitSize;
uniform vec4 emitStep;
uniform vec4 emitVelocity;
uniform vec4 emitVelocityRandom;
uniform vec4 lifeTime;
// Bursts (fireworks): x particles per burst (0: off), y speed outwards on a sphere, z the longest wait
// before a burst. A burst shares its centre in the emitter box, its life span and its wait, so it dies
// and (with respawn) bursts again as one.
uniform vec4 burst;

// The particle of the texel at `coord` (gl_FragCoord.xy): row × width + column.
int particleID(vec2 coord) { return int(coord.y) * wParticleRT + int(coord.x); }

// A hash of an integer into three values in 0…1 (integer mixing, no trigonometry).
vec3 hash3(uint n) {
    n = (n << 13u) ^ n;
    n = n * (n * n * 15731u + 789221u) + 1376312589u;
    uvec3 k = n * uvec3(n, n * 16807u, n * 48271u);
    return vec3((k >> 8u) & uvec3(0xffffffu)) / float(0xffffff);
}

// True when `id` is in the emitted range of this step.
bool emitted(int id) { return id >= startID && id < endID && id < numParticle; }

// The new state of particle `id`: position and velocity from the emitter box and velocity spread, age 0
// and a life span between lifeTime.x and lifeTime.y.
void emitParticle(int id, float seed, out vec4 state0, out vec4 state1) {
    uint key = uint(id) * 747796405u + uint(seed * 1000.0) * 2891336453u;
    vec3 r0 = hash3(key) * 2.0 - 1.0;
    vec3 r1 = hash3(key ^ 0x9e3779b9u) * 2.0 - 1.0;
    float r2 = hash3(key + 0x85ebca6bu).x;
    vec3 position = emitCenter.xyz + r0 * emitSize.xyz + float(id) * emitStep.xyz;
    vec3 velocity = emitVelocity.xyz + r1 * emitVelocityRandom.xyz;
    float age = 0.0;
    if (burst.x >= 1.0) {
        uint group = uint(id / int(burst.x)) * 2246822519u + uint(seed * 1000.0) * 3266489917u;
        vec3 g0 = hash3(group) * 2.0 - 1.0;
        vec3 g1 = hash3(group ^ 0x68e31da4u);
        vec3 d = hash3(key ^ 0x1b56c4e9u);
        float z = d.x * 2.0 - 1.0;
        float a = d.y * 6.2831853;
        float ring = sqrt(max(1.0 - z * z, 0.0));
        position = emitCenter.xyz + g0 * emitSize.xyz;
        velocity += vec3(ring * cos(a), z, ring * sin(a)) * burst.y * mix(0.85, 1.0, d.z);
        r2 = g1.x;
        age = -g1.y * burst.z;
    }
    // A negative age waits before the particle starts.
    state0 = vec4(position, age);
    state1 = vec4(velocity, mix(lifeTime.x, lifeTime.y, r2));
}

@@ emit
layout(location = 0) out vec4 outState0;
layout(location = 1) out vec4 outState1;
// The new state again, for an update pass that also records a history slice.
layout(location = 2) out vec4 outHistory0;
// New particles in [startID, endID); every other entry of the processed rows is copied.
void main() {
    int id = particleID(gl_FragCoord.xy);
    if (emitted(id)) {
        emitParticle(id, time, outState0, outState1);
    } else {
        ivec2 texel = ivec2(gl_FragCoord.xy);
        outState0 = texelFetch(ParticleBufferRT0, texel, 0);
        outState1 = texelFetch(ParticleBufferRT1, texel, 0);
    }
    outHistory0 = outState0;
}

@@ update
layout(location = 0) out vec4 outState0;
layout(location = 1) out vec4 outState1;
// The new state again, for an update pass that also records a history slice.
layout(location = 2) out vec4 outHistory0;
uniform vec4 gravity;
uniform vec4 drift;
uniform float drag;
uniform float floorY;
uniform float respawn;
// One step: emission of [startID, endID) (and, with respawn, of every particle whose life ran out),
// then semi-implicit Euler: velocity first (gravity, drag, a swaying drift), then position. Particles
// that reach the floor stop on it.
void main() {
    int id = particleID(gl_FragCoord.xy);
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 s0 = texelFetch(ParticleBufferRT0, texel, 0);
    vec4 s1 = texelFetch(ParticleBufferRT1, texel, 0);
    bool dead = !(s0.w < s1.w);
    if (emitted(id) || (respawn > 0.5 && dead && id < numParticle)) {
        emitParticle(id, time, outState0, outState1);
        outHistory0 = outState0;
        return;
    }
    vec3 v = s1.xyz;
    vec3 p = s0.xyz;
    if (!dead && s0.w >= 0.0) {
        float phase = float(id) * 0.6180339 * 6.2831853;
        vec3 sway = drift.xyz * sin(time * drift.w + phase);
        v = (v + (gravity.xyz + sway) * deltaTime) * max(1.0 - drag * deltaTime, 0.0);
        p += v * deltaTime;
        if (p.y < floorY) {
            p.y = floorY;
            v = vec3(0.0);
        }
    }
    outState0 = vec4(p, s0.w + deltaTime);
    outState1 = vec4(v, s1.w);
    outHistory0 = outState0;
}
