/*
 * Bakes a list of gradients into a table of colour over gradient parameter and time of day. Each
 * gradient is first smoothed along its own keys into a row, then each column is smoothed across
 * the rows, both times by SampleGradient and SampleColor. Values stay in gamma space through both
 * passes and return to linear only when the result is written. fill puts the table into a texture
 * such as makeTexture creates.
 */
#include "showroom/environment/GradientEx.h"

#include <algorithm>

namespace Environment {

using Platform::Color;

glm::vec4 GradientEx::ToVector4(const Platform::GradientColorKey& key) {
    return {key.time, Platform::linearToGamma(key.color.r), Platform::linearToGamma(key.color.g),
            Platform::linearToGamma(key.color.b)};
}

// Bezier curves: the result is p0 at t = 0 and the last point at t = 1, while the points between
// only pull the curve toward themselves.
glm::vec4 GradientEx::GetPosition(const glm::vec4& p0, const glm::vec4& p1, const glm::vec4& p2, float t) {
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * t * u) + p2 * (t * t);
}

glm::vec4 GradientEx::GetPosition(const glm::vec4& p0, const glm::vec4& p1, const glm::vec4& p2, const glm::vec4& p3,
                                  float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * t * u * u) + p2 * (3.0f * t * t * u) + p3 * (t * t * t);
}

// The key time in x is bent by the curve just like the colours, so samples are not evenly spaced
// in time. With keys at 0, 0.5 and 1, the middle of the first span lies at x = 0.3, which is why
// SampleColor searches by x and not by index.
std::vector<glm::vec4> GradientEx::SampleGradient(std::span<const glm::vec4> points, int segments) {
    std::vector<glm::vec4> out;
    const int n = static_cast<int>(points.size());
    if (n == 0 || segments <= 0) return out;
    if (n == 1) return std::vector<glm::vec4>(static_cast<std::size_t>(segments), points[0]);
    if (n == 2) {
        const float last = static_cast<float>(std::max(segments - 1, 1));
        for (int j = 0; j < segments; ++j) out.push_back(glm::mix(points[0], points[1], static_cast<float>(j) / last));
        return out;
    }
    constexpr float handle = 0.3f;
    out.reserve(static_cast<std::size_t>(segments) * static_cast<std::size_t>(n - 1));
    for (int i = 0; i < n - 1; ++i) {
        const glm::vec4& b = points[static_cast<std::size_t>(i)];
        const glm::vec4& c = points[static_cast<std::size_t>(i + 1)];
        if (i == 0) {
            const glm::vec4 e = c - handle * (points[2] - c);
            // Dividing by segments leaves out t = 1, because the next span begins with that same
            // point.
            for (int j = 0; j < segments; ++j) out.push_back(GetPosition(b, e, c, static_cast<float>(j) / segments));
        } else if (i < n - 2) {
            const glm::vec4 d = b + handle * (c - b);
            // The handle before c points along the chord after c, as does the handle that leaves c
            // in the next span, so the curve passes the joint without a corner.
            const glm::vec4 e = c - handle * (points[static_cast<std::size_t>(i + 2)] - c);
            for (int j = 0; j < segments; ++j) out.push_back(GetPosition(b, d, e, c, static_cast<float>(j) / segments));
        } else {
            const glm::vec4 d = b + handle * (c - b);
            // The last span has no successor to supply its end point, so t runs up to 1 here; that
            // takes at least two segments.
            const float last = static_cast<float>(std::max(segments - 1, 1));
            for (int j = 0; j < segments; ++j) out.push_back(GetPosition(b, d, c, static_cast<float>(j) / last));
        }
    }
    return out;
}

Color GradientEx::SampleColor(std::span<const glm::vec4> samples, float t) {
    if (samples.empty()) return Color::black;
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        const glm::vec4& a = samples[i];
        const glm::vec4& b = samples[i + 1];
        if (b.x > t) {
            const float span = b.x - a.x;
            // A zero span occurs when a single key was repeated. The clamp gives the first
            // sample's colour to any t before it.
            const float f = span == 0.0f ? 0.0f : std::clamp((t - a.x) / span, 0.0f, 1.0f);
            const glm::vec3 c = glm::mix(glm::vec3(a.y, a.z, a.w), glm::vec3(b.y, b.z, b.w), f);
            return {c.x, c.y, c.z, 1.0f};
        }
    }
    const glm::vec4& last = samples.back();
    return {last.y, last.z, last.w, 1.0f};
}

namespace {

std::vector<glm::vec4> keyPoints(const Platform::Gradient& gradient) {
    std::vector<glm::vec4> points;
    for (const auto& key : gradient.colorKeys()) points.push_back(GradientEx::ToVector4(key));
    if (points.empty()) points.push_back({0.0f, 1.0f, 1.0f, 1.0f});  // a gradient without keys reads white
    return points;
}

}  // namespace

std::vector<Color> GradientEx::getColors(int numX, int numY, std::span<const Platform::Gradient> gradients) {
    std::vector<Color> result;
    const int n = static_cast<int>(gradients.size());
    if (n == 0 || numX <= 0 || numY <= 0) return result;

    // Midnight → noon, then back to midnight without repeating noon.
    std::vector<const Platform::Gradient*> day;
    for (int i = 0; i < n; ++i) day.push_back(&gradients[static_cast<std::size_t>(i)]);
    for (int i = n - 1; i >= 1; --i) day.push_back(&gradients[static_cast<std::size_t>(i)]);

    // The last column lands on t = 1: 128 columns make steps of 1/127. A single column reads t =
    // 0.
    const float columnStep = numX > 1 ? 1.0f / static_cast<float>(numX - 1) : 0.0f;
    std::vector<std::vector<Color>> rows;
    rows.reserve(day.size() + 1);
    for (const auto* gradient : day) {
        const auto points = keyPoints(*gradient);
        const auto curve = SampleGradient(points, 20);
        std::vector<Color> row(static_cast<std::size_t>(numX));
        for (int c = 0; c < numX; ++c) row[static_cast<std::size_t>(c)] = SampleColor(curve, static_cast<float>(c) * columnStep);
        rows.push_back(std::move(row));
    }
    // Closing with the first row makes the day end as it began. Gradients A, B, C give the rows A
    // B C C B A at times 0, 0.2, 0.4, 0.6, 0.8 and 1; a single gradient gives two equal rows.
    rows.push_back(rows.front());

    const int rowCount = static_cast<int>(rows.size());  // 2n
    const float rowStep = numY > 1 ? 1.0f / static_cast<float>(numY - 1) : 0.0f;
    result.resize(static_cast<std::size_t>(numX) * static_cast<std::size_t>(numY));
    std::vector<glm::vec4> points(static_cast<std::size_t>(rowCount));
    for (int c = 0; c < numX; ++c) {
        for (int r = 0; r < rowCount; ++r) {
            const Color& k = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            points[static_cast<std::size_t>(r)] = {static_cast<float>(r) / static_cast<float>(rowCount - 1), k.r, k.g, k.b};
        }
        const auto curve = SampleGradient(points, 10);
        for (int m = 0; m < numY; ++m) {
            const Color s = SampleColor(curve, static_cast<float>(m) * rowStep);
            // Smoothing can dip below zero: channel values 0, 0, 1 reach -0.15 in the middle of
            // the first span, hence the floor at 0 before the conversion.
            result[static_cast<std::size_t>(m) * static_cast<std::size_t>(numX) + static_cast<std::size_t>(c)] =
                Color(Platform::gammaToLinear(std::max(s.r, 0.0f)), Platform::gammaToLinear(std::max(s.g, 0.0f)),
                      Platform::gammaToLinear(std::max(s.b, 0.0f)), 1.0f);
        }
    }
    return result;
}

std::shared_ptr<Platform::Texture2D> GradientEx::makeTexture(const char* name) {
    auto texture = std::make_shared<Platform::Texture2D>(width, height, Platform::TextureFormat::RGBA16F, false, name);
    texture->setFilterMode(Platform::FilterMode::Bilinear);
    texture->setWrapMode(Platform::WrapMode::Clamp);
    return texture;
}

bool GradientEx::fill(Platform::Texture2D& texture, std::span<const Platform::Gradient> gradients) {
    if (gradients.empty()) return false;
    // Taking the size from the texture itself makes the colour count match its pixels.
    if (!texture.setPixels(getColors(texture.width(), texture.height(), gradients))) return false;
    texture.apply();
    return true;
}

}  // namespace Environment
