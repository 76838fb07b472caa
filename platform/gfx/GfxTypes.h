#pragma once
// Plain descriptions the device works with: texel formats, sampler and fixed-function state, vertex
// layouts, render-pass attachments and uniform values. Descriptions use zero-means-default fields and
// are checked in one place (validate()), so every backend sees the same normalised values.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Platform::Gfx {

enum class Format : std::uint8_t {
    None = 0,
    RGBA8,        // 8-bit unsigned normalised, linear
    SRGB8A8,      // 8-bit with sRGB encoding of colour, linear alpha
    RGBA16F,
    RGBA32F,
    R11G11B10F,   // packed unsigned float, no alpha
    R8,
    RG8,
    R16F,
    RG16F,
    R32F,
};

const char* toString(Format format);
int channelCount(Format format);
bool isFloat(Format format);
// Bytes per texel of the CPU-side representation the device accepts for uploads: 8-bit formats take
// bytes, float formats take 32-bit floats per channel (R11G11B10F takes three floats).
int uploadBytesPerPixel(Format format);

enum class TextureDimension : std::uint8_t { Tex2D, Cube, Tex2DArray };
const char* toString(TextureDimension dimension);

enum class FilterMode : std::uint8_t { Point, Bilinear, Trilinear };
enum class WrapMode : std::uint8_t { Repeat, Clamp, Mirror };

struct SamplerState {
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrapU = WrapMode::Repeat;
    WrapMode wrapV = WrapMode::Repeat;
    int anisotropy = 1;
    friend bool operator==(const SamplerState&, const SamplerState&) = default;
};

// Parts of a render target that only need to exist in tile memory for the length of a pass.
enum Memoryless : std::uint8_t { MemorylessNone = 0, MemorylessColor = 1, MemorylessDepth = 2, MemorylessMSAA = 4 };

struct TextureDesc {
    static constexpr int fullMipChain = -1;

    TextureDimension dimension = TextureDimension::Tex2D;
    int width = 0;
    int height = 0;
    int layers = 0;          // array slices; 0 = 1; cubes always have 6 faces
    int mipCount = 0;        // 0 = 1; fullMipChain = down to 1x1
    Format format = Format::RGBA8;
    int depthBits = 0;       // 0, 16, 24 (a depth buffer that lives with the colour target)
    int samples = 0;         // 0 = 1; 2, 4, 8 multisample a render target, resolved at the end of each pass
    bool renderTarget = false;
    bool autoGenerateMips = false;  // render targets with mips: regenerate them after every pass that stored
    std::uint8_t memoryless = MemorylessNone;
    SamplerState sampler;

    friend bool operator==(const TextureDesc&, const TextureDesc&) = default;
};

int fullMipCount(int width, int height);
// Fills defaults and checks limits; returns false with a reason such as "samples 3 is not 1, 2, 4 or 8".
bool validate(TextureDesc& desc, std::string& reason, int maxSize = 16384);
std::string describe(const TextureDesc& desc);

enum class BlendFactor : std::uint8_t {
    Zero, One, SrcColor, OneMinusSrcColor, SrcAlpha, OneMinusSrcAlpha, DstColor, OneMinusDstColor, DstAlpha,
    OneMinusDstAlpha,
};
enum class BlendOp : std::uint8_t { Add, Subtract, ReverseSubtract, Min, Max };
enum class CompareFunc : std::uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class CullMode : std::uint8_t { Off, Front, Back };

enum ColorMask : std::uint8_t { ColorMaskR = 1, ColorMaskG = 2, ColorMaskB = 4, ColorMaskA = 8, ColorMaskAll = 15 };

struct BlendState {
    bool enabled = false;
    BlendFactor srcColor = BlendFactor::One;
    BlendFactor dstColor = BlendFactor::Zero;
    BlendFactor srcAlpha = BlendFactor::One;
    BlendFactor dstAlpha = BlendFactor::Zero;
    BlendOp opColor = BlendOp::Add;
    BlendOp opAlpha = BlendOp::Add;
    friend bool operator==(const BlendState&, const BlendState&) = default;
};

// Fixed-function state of one shader pass. Front faces are clockwise as seen from the camera, the
// winding of left-handed content.
struct RenderState {
    BlendState blend;
    std::uint8_t colorMask = ColorMaskAll;
    CompareFunc depthTest = CompareFunc::LessEqual;
    bool depthWrite = true;
    CullMode cull = CullMode::Back;
    friend bool operator==(const RenderState&, const RenderState&) = default;
};

enum class Topology : std::uint8_t { Triangles, TriangleStrip, Lines, LineStrip, Points };
const char* toString(Topology topology);

// Vertex inputs bind to fixed locations; shaders declare them by these names.
enum class VertexSemantic : std::uint8_t { Position = 0, Normal, Tangent, TexCoord0, TexCoord1, Color, Count };
// "a_position", "a_normal", "a_tangent", "a_texcoord0", "a_texcoord1", "a_color".
const char* attributeName(VertexSemantic semantic);
// Per-instance object-to-world matrices of instanced draws use four locations from here ("a_instanceMatrix").
inline constexpr int instanceMatrixLocation = 6;
inline constexpr const char* instanceMatrixName = "a_instanceMatrix";

struct VertexAttribute {
    VertexSemantic semantic = VertexSemantic::Position;
    std::uint8_t components = 0;  // float components, 1-4
    std::uint16_t offset = 0;     // bytes from the start of the vertex
    friend bool operator==(const VertexAttribute&, const VertexAttribute&) = default;
};

// Interleaved float vertices.
struct VertexLayout {
    std::vector<VertexAttribute> attributes;
    std::uint16_t stride = 0;
    friend bool operator==(const VertexLayout&, const VertexLayout&) = default;
};

enum class BufferKind : std::uint8_t { Vertex, Index };

enum class LoadAction : std::uint8_t { Load, DontCare };
enum class StoreAction : std::uint8_t { Store, DontCare };
const char* toString(LoadAction action);
const char* toString(StoreAction action);

enum ClearFlags : std::uint8_t { ClearNone = 0, ClearColor = 1, ClearDepth = 2, ClearAll = 3 };

// Uniform data, already resolved from materials, property blocks and globals. Integers travel as
// floats (exact up to 2^24). Single values live inline; arrays in `array`.
enum class UniformKind : std::uint8_t { Float, Int, Vector, Matrix, FloatArray, VectorArray, MatrixArray };

struct UniformValue {
    int id = -1;  // PropertyId
    UniformKind kind = UniformKind::Float;
    std::array<float, 16> value{};
    std::vector<float> array;

    static UniformValue ofFloat(int id, float f);
    static UniformValue ofInt(int id, int i);
    static UniformValue ofVector(int id, const glm::vec4& v);
    static UniformValue ofMatrix(int id, const glm::mat4& m);
    static UniformValue ofFloats(int id, const std::vector<float>& values);
    static UniformValue ofVectors(int id, const std::vector<glm::vec4>& values);
    static UniformValue ofMatrices(int id, const std::vector<glm::mat4>& values);

    glm::vec4 vector() const { return {value[0], value[1], value[2], value[3]}; }
    glm::mat4 matrix() const;
    // Number of elements: 1 for single values.
    int count() const;
    friend bool operator==(const UniformValue&, const UniformValue&) = default;
};

}  // namespace Platform::Gfx
