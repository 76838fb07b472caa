/*
 * Turns enum values into text, works out texel and mip sizes, checks texture descriptions and
 * packs uniform values. validate() rewrites a description in place, filling defaults first so that
 * its later checks compare real numbers, and uses fullMipCount() for the mip limit. describe()
 * prints such a description on one line and leaves out parts that are zero or one. The
 * UniformValue factories flatten their input to floats tagged with a kind, which count() needs to
 * tell how many floats make one element. No state is kept between calls.
 */
#include "platform/gfx/GfxTypes.h"

#include <algorithm>
#include <cstring>

namespace Platform::Gfx {

const char* toString(Format format) {
    switch (format) {
    case Format::None: return "None";
    case Format::RGBA8: return "RGBA8";
    case Format::SRGB8A8: return "SRGB8A8";
    case Format::RGBA16F: return "RGBA16F";
    case Format::RGBA32F: return "RGBA32F";
    case Format::R11G11B10F: return "R11G11B10F";
    case Format::R8: return "R8";
    case Format::RG8: return "RG8";
    case Format::R16F: return "R16F";
    case Format::RG16F: return "RG16F";
    case Format::R32F: return "R32F";
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new format lacks a name.
    return "?";
}

int channelCount(Format format) {
    switch (format) {
    case Format::None: return 0;
    case Format::R8:
    case Format::R16F:
    case Format::R32F: return 1;
    case Format::RG8:
    case Format::RG16F: return 2;
    case Format::R11G11B10F: return 3;
    // The four-channel formats land here, and so would a format added to the enum but not to this
    // switch.
    default: return 4;
    }
}

bool isFloat(Format format) {
    switch (format) {
    case Format::RGBA16F:
    case Format::RGBA32F:
    case Format::R11G11B10F:
    case Format::R16F:
    case Format::RG16F:
    case Format::R32F: return true;
    default: return false;
    }
}

// Counts the CPU-side layout, not the GPU one: RGBA16F gives 4 * 4 = 16, R11G11B10F 3 * 4 = 12,
// RG8 2 * 1 = 2, and None gives 0.
int uploadBytesPerPixel(Format format) { return channelCount(format) * (isFloat(format) ? 4 : 1); }

const char* toString(TextureDimension dimension) {
    switch (dimension) {
    case TextureDimension::Tex2D: return "2D";
    case TextureDimension::Cube: return "Cube";
    case TextureDimension::Tex2DArray: return "2DArray";
    }
    return "?";
}

const char* toString(Topology topology) {
    switch (topology) {
    case Topology::Triangles: return "Triangles";
    case Topology::TriangleStrip: return "TriangleStrip";
    case Topology::Lines: return "Lines";
    case Topology::LineStrip: return "LineStrip";
    case Topology::Points: return "Points";
    }
    return "?";
}

const char* attributeName(VertexSemantic semantic) {
    switch (semantic) {
    case VertexSemantic::Position: return "a_position";
    case VertexSemantic::Normal: return "a_normal";
    case VertexSemantic::Tangent: return "a_tangent";
    case VertexSemantic::TexCoord0: return "a_texcoord0";
    case VertexSemantic::TexCoord1: return "a_texcoord1";
    case VertexSemantic::Color: return "a_color";
    // Count is the number of semantics, not an attribute, so it falls out to "?".
    case VertexSemantic::Count: break;
    }
    return "?";
}

const char* toString(LoadAction action) { return action == LoadAction::Load ? "Load" : "DontCare"; }
const char* toString(StoreAction action) { return action == StoreAction::Store ? "Store" : "DontCare"; }

// Halves the longer side, rounding down, until it reaches 1. A 1024x512 texture has 11 levels; a
// 5x3 one has 3, with longer sides 5, 2 and 1.
int fullMipCount(int width, int height) {
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

// Stops at the first broken rule, with `reason` set by the comma expression that also yields
// false. The description may already be partly rewritten by then, so only a true result means that
// its values are normalised.
bool validate(TextureDesc& d, std::string& reason, int maxSize) {
    if (d.layers == 0) d.layers = 1;
    if (d.mipCount == 0) d.mipCount = 1;
    if (d.samples == 0) d.samples = 1;
    if (d.format == Format::None) return reason = "format None", false;
    if (d.width < 1 || d.height < 1 || d.width > maxSize || d.height > maxSize)
        return reason = "size " + std::to_string(d.width) + "x" + std::to_string(d.height) + " is outside 1.." +
                        std::to_string(maxSize),
               false;
    if (d.dimension == TextureDimension::Cube) {
        if (d.width != d.height) return reason = "cube faces must be square", false;
        // Overwrites whatever slice count the caller gave, so a cube always passes the two layer
        // checks below.
        d.layers = 1;
    }
    if (d.dimension != TextureDimension::Tex2DArray && d.layers != 1)
        return reason = "only arrays have slices", false;
    if (d.layers < 1 || d.layers > 2048) return reason = "slice count " + std::to_string(d.layers) + " is outside 1..2048", false;
    // The size has passed its check by now, so the count is at least 1. For 256x64 it is 9, which
    // both replaces fullMipChain and caps an explicit mip count.
    const int full = fullMipCount(d.width, d.height);
    if (d.mipCount == TextureDesc::fullMipChain) d.mipCount = full;
    if (d.mipCount < 1 || d.mipCount > full)
        return reason = "mip count " + std::to_string(d.mipCount) + " is outside 1.." + std::to_string(full), false;
    if (d.samples != 1 && d.samples != 2 && d.samples != 4 && d.samples != 8)
        return reason = "samples " + std::to_string(d.samples) + " is not 1, 2, 4 or 8", false;
    if (d.samples > 1) {
        if (!d.renderTarget) return reason = "only render targets are multisampled", false;
        // Compares the resolved count, so fullMipChain is still accepted for a 1x1 multisampled
        // target.
        if (d.dimension != TextureDimension::Tex2D || d.mipCount != 1)
            return reason = "multisampled targets are 2D without mips", false;
    }
    if (d.depthBits != 0 && d.depthBits != 16 && d.depthBits != 24 && d.depthBits != 32)
        return reason = "depth bits " + std::to_string(d.depthBits) + " is not 0, 16, 24 or 32", false;
    if (d.depthBits != 0 && !d.renderTarget) return reason = "only render targets have depth", false;
    // A single level has nothing to regenerate, so the flag is dropped rather than refused.
    if (d.autoGenerateMips && d.mipCount == 1) d.autoGenerateMips = false;
    // Anisotropy is clamped instead of refused: 0 becomes 1 and 64 becomes 16.
    d.sampler.anisotropy = std::clamp(d.sampler.anisotropy, 1, 16);
    return true;
}

// A 256x256 array with 4 slices reads "256x256 2DArrayx4 RGBA8"; a 2D target with depth and
// samples reads like "1024x512 RGBA16F depth24 msaa4".
std::string describe(const TextureDesc& d) {
    std::string s = std::to_string(d.width) + "x" + std::to_string(d.height);
    if (d.dimension != TextureDimension::Tex2D) s += std::string(" ") + toString(d.dimension);
    if (d.layers > 1) {
        s += 'x';
        s += std::to_string(d.layers);
    }
    s += std::string(" ") + toString(d.format);
    if (d.depthBits) s += " depth" + std::to_string(d.depthBits);
    if (d.samples > 1) s += " msaa" + std::to_string(d.samples);
    if (d.mipCount > 1) s += " mips" + std::to_string(d.mipCount);
    return s;
}

UniformValue UniformValue::ofFloat(int id, float f) {
    UniformValue u;
    u.id = id;
    u.kind = UniformKind::Float;
    u.value[0] = f;
    return u;
}

UniformValue UniformValue::ofInt(int id, int i) {
    UniformValue u;
    u.id = id;
    u.kind = UniformKind::Int;
    u.value[0] = static_cast<float>(i);
    return u;
}

// Only the first four floats are set; the other twelve stay zero from the initialiser, so the
// defaulted comparison of two vectors is not disturbed by leftovers.
UniformValue UniformValue::ofVector(int id, const glm::vec4& v) {
    UniformValue u;
    u.id = id;
    u.kind = UniformKind::Vector;
    std::memcpy(u.value.data(), &v[0], sizeof(float) * 4);
    return u;
}

UniformValue UniformValue::ofMatrix(int id, const glm::mat4& m) {
    UniformValue u;
    u.id = id;
    u.kind = UniformKind::Matrix;
    // glm keeps its 16 floats contiguous, column after column, and that order is what lands in
    // `value`.
    std::memcpy(u.value.data(), &m[0][0], sizeof(float) * 16);
    return u;
}

UniformValue UniformValue::ofFloats(int id, const std::vector<float>& values) {
    UniformValue u;
    u.id = id;
    u.kind = UniformKind::FloatArray;
    u.array = values;
    return u;
}

UniformValue UniformValue::ofVectors(int id, const std::vector<glm::vec4>& values) {
    UniformValue u;
    u.id = id;
    u.kind = UniformKind::VectorArray;
    u.array.resize(values.size() * 4);
    // The guard matters because values[0] must not be evaluated on an empty vector. Three vectors
    // give 12 floats, which count() divides by 4 to get 3 again.
    if (!values.empty()) std::memcpy(u.array.data(), &values[0][0], u.array.size() * sizeof(float));
    return u;
}

UniformValue UniformValue::ofMatrices(int id, const std::vector<glm::mat4>& values) {
    UniformValue u;
    u.id = id;
    u.kind = UniformKind::MatrixArray;
    u.array.resize(values.size() * 16);
    if (!values.empty()) std::memcpy(u.array.data(), &values[0][0][0], u.array.size() * sizeof(float));
    return u;
}

// Reads the inline floats only, so it suits the Matrix kind; the array factories leave those
// floats at zero.
glm::mat4 UniformValue::matrix() const {
    glm::mat4 m;
    std::memcpy(&m[0][0], value.data(), sizeof(float) * 16);
    return m;
}

// Array kinds divide the flat float count by the element size, so an empty array gives 0 and not
// 1.
int UniformValue::count() const {
    switch (kind) {
    case UniformKind::FloatArray: return static_cast<int>(array.size());
    case UniformKind::VectorArray: return static_cast<int>(array.size() / 4);
    case UniformKind::MatrixArray: return static_cast<int>(array.size() / 16);
    default: return 1;
    }
}

}  // namespace Platform::Gfx
