{
  "name": "Showroom/FX/FXAA",
  "queue": "Overlay",
  "properties": [
    { "name": "_MainTex", "type": "Texture2D", "default": "black" },
    { "name": "_rcpFrame", "type": "Vector", "default": [0.003125, 0.005556, 0, 0] },
    { "name": "_rcpFrameOpt", "type": "Vector", "default": [0.00625, 0.011111, 0.0015625, 0.0027778] }
  ],
  "keywords": ["FAST_MODE", "KEEP_ALPHA"],
  "include": ["fullscreen"],
  "passes": [
    { "name": "FXAA", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "vert", "fragment": "frag" }
  ]
}
@@ fullscreen
// Fast approximate anti-aliasing on the perceptual luma of the frame: where the local contrast is high
// enough, find whether the edge runs horizontally or vertically, walk along it both ways to its ends
// (4 steps with FAST_MODE, 10 otherwise), and move the sample across the edge by how near the pixel is to
// the nearer end; thin features get a sub-pixel blend. KEEP_ALPHA passes the source alpha through,
// otherwise alpha is 1. Placed like every stack draw by "rectRenderClip" and "flipY" (globals only).
precision highp float;

@@ vert
uniform vec4 rectRenderClip;
uniform float flipY;
in vec3 a_position;
out vec2 v_uv;

void main() {
    vec2 p = a_position.xy * rectRenderClip.zw + rectRenderClip.xy;
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p.x, flipY > 0.5 ? -p.y : p.y, 0.0, 1.0);
}

@@ frag
uniform sampler2D _MainTex;
uniform vec4 _rcpFrame;
uniform vec4 _rcpFrameOpt;
in vec2 v_uv;
out vec4 fragColor;

#if defined(FAST_MODE)
const int searchSteps = 4;
#else
const int searchSteps = 10;
#endif

float lumaAt(vec2 uv) { return sqrt(dot(texture(_MainTex, uv).rgb, vec3(0.299, 0.587, 0.114))); }

void main() {
    vec2 px = _rcpFrame.xy;
    vec4 centre = texture(_MainTex, v_uv);
    float m = sqrt(dot(centre.rgb, vec3(0.299, 0.587, 0.114)));
    float n = lumaAt(v_uv + vec2(0.0, px.y)), s = lumaAt(v_uv - vec2(0.0, px.y));
    float e = lumaAt(v_uv + vec2(px.x, 0.0)), w = lumaAt(v_uv - vec2(px.x, 0.0));
    float hi = max(max(max(n, s), max(e, w)), m);
    float lo = min(min(min(n, s), min(e, w)), m);
    float range = hi - lo;
    float alpha = 1.0;
#if defined(KEEP_ALPHA)
    alpha = centre.a;
#endif
    if (range < max(0.0312, 0.125 * hi)) {
        fragColor = vec4(centre.rgb, alpha);
        return;
    }
    float ne = lumaAt(v_uv + px), sw = lumaAt(v_uv - px);
    float nw = lumaAt(v_uv + vec2(-px.x, px.y)), se = lumaAt(v_uv + vec2(px.x, -px.y));

    // Sub-pixel blend: how far the pixel differs from its neighbourhood's average.
    float average = (2.0 * (n + s + e + w) + ne + nw + se + sw) / 12.0;
    float sub = smoothstep(0.0, 1.0, clamp(abs(average - m) / range, 0.0, 1.0));
    sub = sub * sub * 0.75;

    float horizontal = abs(n + s - 2.0 * m) * 2.0 + abs(ne + se - 2.0 * e) + abs(nw + sw - 2.0 * w);
    float vertical = abs(e + w - 2.0 * m) * 2.0 + abs(ne + nw - 2.0 * n) + abs(se + sw - 2.0 * s);
    bool isHorizontal = horizontal >= vertical;

    // The neighbour across the edge with the larger difference.
    float positive = isHorizontal ? n : e, negative = isHorizontal ? s : w;
    float gradPositive = abs(positive - m), gradNegative = abs(negative - m);
    float across = isHorizontal ? px.y : px.x;
    float opposite = positive;
    float gradient = gradPositive;
    if (gradPositive < gradNegative) {
        across = -across;
        opposite = negative;
        gradient = gradNegative;
    }

    // Walk along the edge, half a pixel across it, both ways until the luma pair changes.
    vec2 uvEdge = v_uv;
    vec2 along = isHorizontal ? vec2(px.x, 0.0) : vec2(0.0, px.y);
    if (isHorizontal) uvEdge.y += across * 0.5; else uvEdge.x += across * 0.5;
    float edgeLuma = (m + opposite) * 0.5;
    float threshold = gradient * 0.25;
    vec2 uvP = uvEdge + along, uvN = uvEdge - along;
    float deltaP = lumaAt(uvP) - edgeLuma, deltaN = lumaAt(uvN) - edgeLuma;
    bool doneP = abs(deltaP) >= threshold, doneN = abs(deltaN) >= threshold;
    for (int i = 1; i < searchSteps && !(doneP && doneN); ++i) {
        float stride = i < 4 ? 1.0 : 2.0;
        if (!doneP) {
            uvP += along * stride;
            deltaP = lumaAt(uvP) - edgeLuma;
            doneP = abs(deltaP) >= threshold;
        }
        if (!doneN) {
            uvN -= along * stride;
            deltaN = lumaAt(uvN) - edgeLuma;
            doneN = abs(deltaN) >= threshold;
        }
    }
    float distP = isHorizontal ? uvP.x - v_uv.x : uvP.y - v_uv.y;
    float distN = isHorizontal ? v_uv.x - uvN.x : v_uv.y - uvN.y;
    bool nearerP = distP <= distN;
    float nearest = min(distP, distN);
    // Blend only when the pixel lies on the side of the edge that the nearer end moves towards.
    bool rightSide = ((nearerP ? deltaP : deltaN) < 0.0) != (m - edgeLuma < 0.0);
    float edgeBlend = rightSide ? 0.5 - nearest / (distP + distN) : 0.0;
    float blend = max(edgeBlend, sub);

    vec2 uv = v_uv;
    if (isHorizontal) uv.y += across * blend; else uv.x += across * blend;
    fragColor = vec4(texture(_MainTex, uv).rgb, alpha);
}
