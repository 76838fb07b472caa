{
  "name": "Showroom/Car/Standard",
  "queue": "Geometry",
  "properties": [
    {"name": "_Color", "type": "Color", "default": [1, 1, 1, 1]},
    {"name": "_MainTex", "type": "Texture2D", "default": "white"},
    {"name": "_MainTex_UVX", "type": "Vector", "default": [1, 0, 0, 0]},
    {"name": "_MainTex_UVY", "type": "Vector", "default": [0, 1, 0, 0]},
    {"name": "_Metallic", "type": "Float", "default": 0.0},
    {"name": "_Smoothness", "type": "Float", "default": 0.5},
    {"name": "_MetallicGlossMap", "type": "Texture2D", "default": "white"},
    {"name": "_MetallicGlossMap_UVX", "type": "Vector", "default": [1, 0, 0, 0]},
    {"name": "_MetallicGlossMap_UVY", "type": "Vector", "default": [0, 1, 0, 0]},
    {"name": "_BumpMap", "type": "Texture2D", "default": "bump"},
    {"name": "_BumpMap_UVX", "type": "Vector", "default": [1, 0, 0, 0]},
    {"name": "_BumpMap_UVY", "type": "Vector", "default": [0, 1, 0, 0]},
    {"name": "_BumpScale", "type": "Float", "default": 1.0},
    {"name": "_OcclusionMap", "type": "Texture2D", "default": "white"},
    {"name": "_OcclusionMap_UVX", "type": "Vector", "default": [1, 0, 0, 0]},
    {"name": "_OcclusionMap_UVY", "type": "Vector", "default": [0, 1, 0, 0]},
    {"name": "_OcclusionStrength", "type": "Float", "default": 1.0},
    {"name": "_EmissionMap", "type": "Texture2D", "default": "white"},
    {"name": "_EmissionMap_UVX", "type": "Vector", "default": [1, 0, 0, 0]},
    {"name": "_EmissionMap_UVY", "type": "Vector", "default": [0, 1, 0, 0]},
    {"name": "_EmissionColor", "type": "Color", "default": [0, 0, 0, 1]},
    {"name": "_SheenColor", "type": "Color", "default": [0, 0, 0, 1]},
    {"name": "_Cutoff", "type": "Float", "default": 0.5},
    {"name": "_DoubleSided", "type": "Float", "default": 0.0},
    {"name": "_ReflIntensity", "type": "Float", "default": 1.0},
    {"name": "_ReflMapDefault", "type": "Cubemap", "default": "black"},
    {"name": "Highlight", "type": "Int", "default": 0},
    {"name": "_HighlightColor", "type": "Color", "default": [0.15, 0.55, 1.0, 0.6]}
  ],
  "keywords": ["NORMALMAP", "EMISSION", "ALPHATEST_ON", "SH9_RGB", "INSTANCING_ON"],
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
uniform mat4 _WorldToObject;
uniform mat4 _MatrixVP;
in vec3 a_position;
in vec3 a_normal;
in vec4 a_tangent;
in vec2 a_texcoord0;
in vec2 a_texcoord1;
in vec4 a_color;
#ifdef INSTANCING_ON
in mat4 a_instanceMatrix;
#endif
out vec3 v_worldPos;
out vec3 v_normal;
out vec4 v_tangent;
out vec4 v_uv;
out vec4 v_color;

void main() {
#ifdef INSTANCING_ON
    mat4 model = a_instanceMatrix;
    v_normal = transpose(inverse(mat3(model))) * a_normal;
#else
    mat4 model = _ObjectToWorld;
    // The inverse transpose keeps normals perpendicular under non-uniform scale.
    v_normal = transpose(mat3(_WorldToObject)) * a_normal;
#endif
    // Tangents follow the surface, so the object matrix itself carries them.
    v_tangent = vec4(mat3(model) * a_tangent.xyz, a_tangent.w);
    vec4 world = model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_uv = vec4(a_texcoord0, a_texcoord1);
    // A mesh without colours reads white here.
    v_color = a_color;
    gl_Position = _MatrixVP * world;
}

@@ frag
// The glTF metallic-roughness material: base colour, metallic (texture blue) and roughness (texture green),
// normal, occlusion and emissive maps, each with its own uv set and transform; alpha cut-off with
// ALPHATEST_ON; vertex colours tint the base colour; a fabric sheen towards the silhouette. Drawn without culling: back faces are discarded
// unless the material is double-sided, where they are lit from their own side.
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_UVX;
uniform vec4 _MainTex_UVY;
uniform float _Metallic;
uniform float _Smoothness;
uniform sampler2D _MetallicGlossMap;
uniform vec4 _MetallicGlossMap_UVX;
uniform vec4 _MetallicGlossMap_UVY;
uniform sampler2D _BumpMap;
uniform vec4 _BumpMap_UVX;
uniform vec4 _BumpMap_UVY;
uniform float _BumpScale;
uniform sampler2D _OcclusionMap;
uniform vec4 _OcclusionMap_UVX;
uniform vec4 _OcclusionMap_UVY;
uniform float _OcclusionStrength;
uniform sampler2D _EmissionMap;
uniform vec4 _EmissionMap_UVX;
uniform vec4 _EmissionMap_UVY;
uniform vec4 _EmissionColor;
uniform vec4 _SheenColor;
uniform float _Cutoff;
uniform float _DoubleSided;
uniform float _ReflIntensity;
uniform int Highlight;
uniform vec4 _HighlightColor;
in vec3 v_worldPos;
in vec3 v_normal;
in vec4 v_tangent;
in vec4 v_uv;
in vec4 v_color;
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
uniform samplerCube _ReflMapDefault;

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
    float levels = floor(log2(float(max(textureSize(_ReflMapDefault, 0).x, 1))));
    return textureLod(_ReflMapDefault, r, pr * (levels > 3.0 ? levels - 3.0 : levels)).rgb;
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

// A metal/dielectric surface under the direct light and the environment; `occlusion` dims the ambient
// and reflected light only. Direct light follows the
// convention that a white Lambert surface facing the light reflects the light's colour.
vec3 shadeSurface(vec3 albedo, float metallic, float pr, vec3 n, vec3 v, float reflIntensity, float occlusion) {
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
    return direct + (ambient + reflected) * occlusion;
}
// Highlight twins (Highlight > 0) show the part tinted, strongest at the silhouette.
vec3 applyHighlight(vec3 color, float nv) {
    if (Highlight <= 0) return color;
    float rim = pow(1.0 - saturate(nv), 2.0);
    return mix(color, _HighlightColor.rgb, saturate(_HighlightColor.a * (0.35 + 0.65 * rim)));
}


// A texture's uv: the set in UVX.w (0 or 1), then u' = dot(UVX.xyz, (u, v, 1)) and v' = dot(UVY.xyz, (u, v, 1)).
vec2 uvOf(vec4 uvx, vec4 uvy) {
    vec3 uv = vec3(uvx.w > 0.5 ? v_uv.zw : v_uv.xy, 1.0);
    return vec2(dot(uvx.xyz, uv), dot(uvy.xyz, uv));
}

void main() {
    if (!gl_FrontFacing && _DoubleSided < 0.5) discard;
    vec4 base = _Color * v_color * texture(_MainTex, uvOf(_MainTex_UVX, _MainTex_UVY));
#ifdef ALPHATEST_ON
    if (base.a < _Cutoff) discard;
#endif
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
#ifdef NORMALMAP
    vec3 t = v_tangent.xyz - n * dot(n, v_tangent.xyz);
    if (dot(t, t) > 1e-12) {
        t = normalize(t);
        vec3 b = cross(n, t) * (v_tangent.w < 0.0 ? -1.0 : 1.0);
        vec3 m = texture(_BumpMap, uvOf(_BumpMap_UVX, _BumpMap_UVY)).xyz * 2.0 - 1.0;
        m.xy *= _BumpScale;
        n = normalize(t * m.x + b * m.y + n * m.z);
    }
#endif
    vec4 mr = texture(_MetallicGlossMap, uvOf(_MetallicGlossMap_UVX, _MetallicGlossMap_UVY));
    float metallic = saturate(_Metallic * mr.b);
    float pr = saturate((1.0 - _Smoothness) * mr.g);
    float occlusion = mix(1.0, texture(_OcclusionMap, uvOf(_OcclusionMap_UVX, _OcclusionMap_UVY)).r, _OcclusionStrength);
    vec3 v = normalize(_WorldSpaceCameraPos - v_worldPos);
    vec3 color = shadeSurface(base.rgb, metallic, pr, n, v, _ReflIntensity, occlusion);
    // Fabric sheen: light scattered back at grazing angles, strongest at the silhouette.
    float nl = saturate(dot(n, normalize(_WorldSpaceLightPos0.xyz)));
    color += _SheenColor.rgb * pow(1.0 - saturate(dot(n, v)), 3.0) * (ambientLight(n) * occlusion + nl * _LightColor0.rgb);
#ifdef EMISSION
    color += _EmissionColor.rgb * texture(_EmissionMap, uvOf(_EmissionMap_UVX, _EmissionMap_UVY)).rgb;
#endif
    fragColor = vec4(applyHighlight(color, dot(n, v)), 1.0);
}
