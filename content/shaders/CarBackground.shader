{
  "name": "Showroom/Car/Background",
  "queue": "Background",
  "properties": [
    {"name": "_ColorTop", "type": "Color", "default": [0.16, 0.17, 0.19, 1]},
    {"name": "_ColorHorizon", "type": "Color", "default": [0.55, 0.56, 0.58, 1]},
    {"name": "_ColorBottom", "type": "Color", "default": [0.09, 0.09, 0.1, 1]},
    {"name": "_TopExponent", "type": "Float", "default": 0.6},
    {"name": "_BottomExponent", "type": "Float", "default": 0.35},
    {"name": "_Exposure", "type": "Float", "default": 1.0},
    {"name": "_ReflBlur", "type": "Float", "default": 0.25},
    {"name": "_ReflMapDefault", "type": "Cubemap", "default": "black"}
  ],
  "keywords": ["BG_ENVIRONMENT"],
  "include": ["common"],
  "passes": [
    {"name": "Background", "zTest": "LEqual", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag"}
  ]
}
@@ common
precision highp float;
precision highp int;

@@ vert
// Drawn as the pipeline's clip-space full-screen triangle at the far plane, behind everything drawn.
uniform mat4 _MatrixVP;
in vec3 a_position;
out vec3 v_direction;

void main() {
    mat4 toWorld = inverse(_MatrixVP);
    vec4 nearPoint = toWorld * vec4(a_position.xy, -1.0, 1.0);
    vec4 farPoint = toWorld * vec4(a_position.xy, 1.0, 1.0);
    // Near and far points move linearly across the screen, so their difference interpolates exactly.
    v_direction = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(a_position.xy, 1.0, 1.0);
}

@@ frag
// The studio around the car (the pipeline's background material): a gradient from `_ColorBottom` below
// through `_ColorHorizon` to `_ColorTop` above, the exponents shaping each half. With BG_ENVIRONMENT
// the reflection map, blurred to perceptual roughness `_ReflBlur`, is shown instead. Times `_Exposure`.
uniform vec4 _ColorTop;
uniform vec4 _ColorHorizon;
uniform vec4 _ColorBottom;
uniform float _TopExponent;
uniform float _BottomExponent;
uniform float _Exposure;
uniform float _ReflBlur;
uniform samplerCube _ReflMapDefault;
in vec3 v_direction;
out vec4 fragColor;

void main() {
    vec3 d = normalize(v_direction);
#ifdef BG_ENVIRONMENT
    float lastMip = floor(log2(float(max(textureSize(_ReflMapDefault, 0).x, 1))));
    vec3 color = textureLod(_ReflMapDefault, d, _ReflBlur * lastMip).rgb;
#else
    vec3 color = d.y >= 0.0 ? mix(_ColorHorizon.rgb, _ColorTop.rgb, pow(d.y, _TopExponent))
                            : mix(_ColorHorizon.rgb, _ColorBottom.rgb, pow(-d.y, _BottomExponent));
#endif
    fragColor = vec4(color * _Exposure, 1.0);
}
