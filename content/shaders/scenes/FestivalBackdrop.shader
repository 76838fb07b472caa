{
  "name": "Showroom/Scenes/FestivalBackdrop",
  "queue": 1000,
  "properties": [
    {"name": "_MainTex", "type": "Texture2D", "default": "black"},
    {"name": "paramY", "type": "Vector", "default": [1, 0, 0, 0]},
    {"name": "aspectBG", "type": "Float", "default": 1.0},
    {"name": "_Exposure", "type": "Float", "default": 1.0}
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
// The festival picture over the whole screen just in front of the far plane, drawn first (background
// queue) so that the floor, the car, its shadow and the fireworks all draw over it; its depth (clearly
// nearer than the far plane even in a 16-bit depth buffer) keeps the pipeline's sky, drawn after the
// opaque queue, from covering it. The built-in quad (-0.5…0.5) becomes the clip-space square. "paramY".x is the screen's height/width
// divided by the picture's width/height "aspectBG", so paramY.x × aspectBG² compares the screen's shape
// with the picture's: above 1 the screen is relatively taller, so the picture fills the height and its
// sides are cropped; below 1 it fills the width and its top and bottom are cropped. "paramY".y is the
// camera's vertical lens shift, which moves the picture with the car.
uniform vec4 paramY;
uniform float aspectBG;
in vec3 a_position;
out vec2 v_uv;

void main() {
    vec2 p = a_position.xy * 2.0;
    float ratio = max(paramY.x * aspectBG * aspectBG, 1e-4);
    vec2 scale = ratio > 1.0 ? vec2(1.0 / ratio, 1.0) : vec2(1.0, ratio);
    v_uv = 0.5 + 0.5 * (p - vec2(0.0, paramY.y)) * scale;
    gl_Position = vec4(p, 0.999, 1.0);
}

@@ frag
// The picture, linear like every colour in content, times the exposure.
uniform sampler2D _MainTex;
uniform float _Exposure;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    fragColor = vec4(texture(_MainTex, clamp(v_uv, 0.0, 1.0)).rgb * _Exposure, 1.0);
}
