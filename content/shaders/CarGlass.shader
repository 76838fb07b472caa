{
  "name": "Showroom/Car/Glass",
  "queue": "Transparent",
  "properties": [
    {"name": "_Color", "type": "Color", "default": [0.02, 0.025, 0.03, 0.6]},
    {"name": "_MainTex", "type": "Texture2D", "default": "white"},
    {"name": "_MainTex_UVX", "type": "Vector", "default": [1, 0, 0, 0]},
    {"name": "_MainTex_UVY", "type": "Vector", "default": [0, 1, 0, 0]},
    {"name": "_Smoothness", "type": "Float", "default": 0.97},
    {"name": "_Transmission", "type": "Float", "default": 0.0},
    {"name": "_ReflIntensity", "type": "Float", "default": 1.0},
    {"name": "_ReflMapGlass", "type": "Cubemap", "default": "black"},
    {"name": "Highlight", "type": "Int", "default": 0},
    {"name": "_HighlightColor", "type": "Color", "default": [0.15, 0.55, 1.0, 0.6]}
  ],
  "keywords": ["SH9_RGB", "INSTANCING_ON"],
  "include": ["common"],
  "passes": [
    {"name": "ForwardBase", "tags": {"LightMode": "ForwardBase"}, "zTest": "LEqual", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag", "blend": ["One", "OneMinusSrcAlpha"]}
  ]
}
@@ common
precision highp float;
precision highp int;

@@ vert
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixVP;
in vec3 a_position;
in vec3 a_normal;
in vec2 a_texcoord0;
#ifdef INSTANCING_ON
in mat4 a_instanceMatrix;
#endif
out vec3 v_worldPos;
out vec3 v_objectPos;
out vec3 v_normal;
out vec2 v_uv;

void main() {
#ifdef INSTANCING_ON
    mat4 model = a_instanceMatrix;
    v_normal = transpose(inverse(mat3(model))) * a_normal;
#else
    mat4 model = _ObjectToWorld;
    // The inverse transpose keeps normals perpendicular under non-uniform scale.
    v_normal = transpose(mat3(_WorldToObject)) * a_normal;
#endif
    vec4 world = model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_objectPos = a_position;
    v_uv = a_texcoord0;
    gl_Position = _MatrixVP * world;
}

@@ frag
// Tinted car glass, drawn from both sides with premultiplied alpha: the tint lets `_Color.a` of the
// scene behind through dimmed, while the reflections of the glass map and the light add on top and
// cover more of it at grazing angles. Glass that transmits (`_Transmission` 1) scatters no light of its
// own: the blend dims what is behind by the tint's grey level, and only the tint's hue (its colour above
// that grey) is added, lit, so that a neutral window stays clear and a red lens still reads red.
uniform vec4 _Color;
uniform float _Transmission;
// Base colour (livery, print) times _Color: its uv is (dot(UVX.xyz, (u, v, 1)), dot(UVY.xyz, (u, v, 1))).
uniform sampler2D _MainTex;
uniform vec4 _MainTex_UVX;
uniform vec4 _MainTex_UVY;
uniform float _Smoothness;
uniform float _ReflIntensity;
uniform int Highlight;
uniform vec4 _HighlightColor;
in vec3 v_worldPos;
in vec3 v_objectPos;
in vec3 v_normal;
in vec2 v_uv;
out vec4 fragColor;
// Set by the pipeline per camera: direction towards the light (w = 0), its colour, the ambient colour.
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 _AmbientColor;
uniform vec3 _WorldSpaceCameraPos;
// Diffuse ambient as spherical harmonics, already convolved and divided by pi. SH9_V (default): SH0-SH2
// are (x, y, z, 1) terms of red, green, blue, SH3-SH5 the (xy, yz, zz, zx) terms, SH6.rgb the x2 - y2
// terms. SH9_RGB: SH0 ... SH6, SH9, SH10 hold the rgb of the nine polynomials
// 1, y, z, x, xy, yz, 3z2 - 1, xz, x2 - y2.
uniform vec4 SH0;
uniform vec4 SH1;
uniform vec4 SH2;
uniform vec4 SH3;
uniform vec4 SH4;
uniform vec4 SH5;
uniform vec4 SH6;
uniform vec4 SH9;
uniform vec4 SH10;
// Prefiltered environment: mip m holds perceptual roughness m / (the level 8 texels across).
uniform samplerCube _ReflMapGlass;

const float PI = 3.14159265359;

float saturate(float x) { return clamp(x, 0.0, 1.0); }

// The diffuse ambient light for normal n; the flat ambient colour where no SH vectors were set.
vec3 ambientLight(vec3 n) {
#ifdef SH9_RGB
    vec3 sh = SH0.rgb + SH1.rgb * n.y + SH2.rgb * n.z + SH3.rgb * n.x + SH4.rgb * (n.x * n.y) + SH5.rgb * (n.y * n.z) +
              SH6.rgb * (3.0 * n.z * n.z - 1.0) + SH9.rgb * (n.x * n.z) + SH10.rgb * (n.x * n.x - n.y * n.y);
    vec4 given = abs(SH0) + abs(SH1) + abs(SH2) + abs(SH3) + abs(SH4) + abs(SH5) + abs(SH6) + abs(SH9) + abs(SH10);
#else
    vec4 a = vec4(n, 1.0);
    vec4 b = vec4(n.x * n.y, n.y * n.z, n.z * n.z, n.z * n.x);
    vec3 sh = vec3(dot(SH0, a), dot(SH1, a), dot(SH2, a)) + vec3(dot(SH3, b), dot(SH4, b), dot(SH5, b)) +
              SH6.rgb * (n.x * n.x - n.y * n.y);
    vec4 given = abs(SH0) + abs(SH1) + abs(SH2) + abs(SH3) + abs(SH4) + abs(SH5) + abs(SH6);
#endif
    return dot(given, vec4(1.0)) > 0.0 ? max(sh, 0.0) : _AmbientColor.rgb;
}

// The environment around direction r, blurred for perceptual roughness pr.
vec3 environment(vec3 r, float pr) {
    // Roughness 1 is the level 8 texels across (the reflection filter's rule).
    float levels = floor(log2(float(max(textureSize(_ReflMapGlass, 0).x, 1))));
    return textureLod(_ReflMapGlass, r, pr * (levels > 3.0 ? levels - 3.0 : levels)).rgb;
}

// Split-sum environment BRDF (scale and bias of f0) for perceptual roughness pr: a polynomial in pr and
// sqrt(nv) fitted to the integral of GGX with the height-correlated Smith visibility (within 0.03 for
// nv above 0.3; grazing angles are weighted less, as they cover few pixels).
vec3 environmentBRDF(vec3 f0, float pr, float nv) {
    float s = sqrt(saturate(nv));
    vec2 c0 = vec2(-0.4637, 1.4918) + s * (vec2(2.6018, -2.7534) + s * (vec2(1.6707, -1.2005) + s * (vec2(-5.0346, 4.5495) + s * (vec2(2.2030, -2.0791)))));
    vec2 c1 = vec2(2.4650, -2.9587) + s * (vec2(-9.2321, 8.8938) + s * (vec2(8.8031, -7.7481) + s * (vec2(-1.8832, 1.7538))));
    vec2 c2 = vec2(1.7527, 0.1454) + s * (vec2(0.9176, -2.1121) + s * (vec2(-2.0672, 2.0416)));
    vec2 c3 = vec2(-3.7194, 0.8698) + s * (vec2(0.4415, -0.8532));
    vec2 c4 = vec2(1.8453, -0.0428);
    vec2 ab = clamp(c0 + pr * (c1 + pr * (c2 + pr * (c3 + pr * c4))), 0.0, 1.0);
    return f0 * ab.x + ab.y;
}

vec3 fresnelSchlick(vec3 f0, float cosTheta) {
    float f = pow(1.0 - cosTheta, 5.0);
    return f0 + (1.0 - f0) * f;
}

// GGX distribution times the height-correlated Smith visibility, for roughness alpha a.
float specularGGX(float nh, float nv, float nl, float a) {
    float a2 = a * a;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    float D = a2 / (PI * d * d);
    float gv = nl * sqrt(nv * nv * (1.0 - a2) + a2);
    float gl = nv * sqrt(nl * nl * (1.0 - a2) + a2);
    return D * 0.5 / (gv + gl + 1e-5);
}

// Roughness alpha from perceptual roughness, kept off zero so that highlights stay finite.
float alphaOf(float pr) { return max(pr * pr, 0.002); }

// A metal/dielectric surface under the direct light and the environment. Direct light follows the
// convention that a white Lambert surface facing the light reflects the light's colour.
vec3 shadeSurface(vec3 albedo, float metallic, float pr, vec3 n, vec3 v, float reflIntensity) {
    vec3 l = normalize(_WorldSpaceLightPos0.xyz);
    vec3 h = normalize(l + v);
    float nl = saturate(dot(n, l));
    float nv = max(dot(n, v), 1e-4);
    float nh = saturate(dot(n, h));
    float vh = saturate(dot(v, h));
    vec3 f0 = mix(vec3(0.04), albedo, metallic);
    vec3 diffuseColor = albedo * (1.0 - metallic);
    vec3 specular = fresnelSchlick(f0, vh) * specularGGX(nh, nv, nl, alphaOf(pr)) * PI;
    vec3 direct = (diffuseColor + specular) * nl * _LightColor0.rgb;
    vec3 ambient = diffuseColor * ambientLight(n);
    vec3 reflected = environment(reflect(-v, n), pr) * environmentBRDF(f0, pr, nv) * reflIntensity;
    return direct + ambient + reflected;
}
// Highlight twins (Highlight > 0) show the part tinted, strongest at the silhouette.
vec3 applyHighlight(vec3 color, float nv) {
    if (Highlight <= 0) return color;
    float rim = pow(1.0 - saturate(nv), 2.0);
    return mix(color, _HighlightColor.rgb, saturate(_HighlightColor.a * (0.35 + 0.65 * rim)));
}

void main() {
    vec3 n = normalize(v_normal);
    n = gl_FrontFacing ? n : -n;
    vec3 v = normalize(_WorldSpaceCameraPos - v_worldPos);
    float nv = max(dot(n, v), 1e-4);
    float pr = 1.0 - _Smoothness;
    vec3 l = normalize(_WorldSpaceLightPos0.xyz);
    vec3 h = normalize(l + v);
    float nl = saturate(dot(n, l));
    float fresnel = fresnelSchlick(vec3(0.04), nv).x;
    vec4 printed = _Color * texture(_MainTex, vec2(dot(_MainTex_UVX.xyz, vec3(v_uv, 1.0)), dot(_MainTex_UVY.xyz, vec3(v_uv, 1.0))));
    vec3 reflected = environment(reflect(-v, n), pr) * environmentBRDF(vec3(0.04), pr, nv) * _ReflIntensity +
                     fresnelSchlick(vec3(0.04), saturate(dot(v, h))) * specularGGX(saturate(dot(n, h)), nv, nl, alphaOf(pr)) *
                     PI * nl * _LightColor0.rgb;
    float alpha = mix(printed.a, 1.0, fresnel);
    vec3 hue = max(printed.rgb - vec3(dot(printed.rgb, vec3(0.2126, 0.7152, 0.0722))), 0.0);
    vec3 scattered = mix(printed.rgb * printed.a, hue, saturate(_Transmission));
    vec3 color = applyHighlight((ambientLight(n) + nl * _LightColor0.rgb) * scattered * (1.0 - fresnel) + reflected, nv);
    fragColor = vec4(color, Highlight > 0 ? max(alpha, _HighlightColor.a) : alpha);
}
