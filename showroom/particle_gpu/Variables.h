#pragma once
// The concrete particle variables: a single value written by its format, a vector array, a colour, a
// matrix, the step counter modulo a period and the time since play modulo four periods.

#include <array>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "showroom/particle_gpu/AVariable.h"

namespace ParticleGPU {

enum class VariableFormat : std::uint8_t {
    Float = 0, Float2, Float3, Float4, Uint, Uint2, Uint3, Uint4, Int, Int2, Int3, Int4,
    Bool, Bool2, Bool3, Bool4, Real, Real2, Real3, Real4,
};

inline std::span<const Platform::EnumName> enumNames(VariableFormat) {
    static constexpr std::array<Platform::EnumName, 20> names{
        {{0, "Float"}, {1, "Float2"}, {2, "Float3"}, {3, "Float4"}, {4, "Uint"}, {5, "Uint2"}, {6, "Uint3"},
         {7, "Uint4"}, {8, "Int"}, {9, "Int2"}, {10, "Int3"}, {11, "Int4"}, {12, "Bool"}, {13, "Bool2"},
         {14, "Bool3"}, {15, "Bool4"}, {16, "Real"}, {17, "Real2"}, {18, "Real3"}, {19, "Real4"}}};
    return names;
}

// What a format writes: a float, an integer (x truncated), a vector, or nothing (a value of 20 or more).
enum class VariableWrite { Float, Integer, Vector, Nothing };
VariableWrite writeOf(VariableFormat format);

class VariableSingle : public AVariable {
public:
    std::string typeName() const override { return "VariableSingle"; }
    void fields(Platform::FieldVisitor& v) override;
    VariableFormat format() const { return _format; }
    const glm::vec4& value() const { return _value; }
    void process(Platform::MaterialPropertyBlock& block) override;

    // x only.
    void setValue(float x) { _value.x = x; }
    void setValue(const glm::vec4& v) { _value = v; }
    // x, y; the other components keep their values.
    void setValue(int x, int y) { _value.x = static_cast<float>(x), _value.y = static_cast<float>(y); }
    void setValue(int x, int y, int z) { setValue(x, y), _value.z = static_cast<float>(z); }

    VariableFormat _format = VariableFormat::Float;
    glm::vec4 _value{0.0f};
};

class VariableArray : public AVariable {
public:
    std::string typeName() const override { return "VariableArray"; }
    void fields(Platform::FieldVisitor& v) override;
    VariableFormat format() const { return _format; }
    const std::vector<glm::vec4>& value() const { return _value; }
    void process(Platform::MaterialPropertyBlock& block) override;

    VariableFormat _format = VariableFormat::Float4;
    std::vector<glm::vec4> _value;
};

class VariableColor : public AVariable {
public:
    std::string typeName() const override { return "VariableColor"; }
    void fields(Platform::FieldVisitor& v) override;
    VariableFormat format() const { return VariableFormat::Real4; }
    glm::vec4 value() const { return _value.toVec4(); }
    void process(Platform::MaterialPropertyBlock& block) override;

    Platform::Color _value{1.0f, 1.0f, 1.0f, 1.0f};
};

class VariableMatrix : public AVariable {
public:
    std::string typeName() const override { return "VariableMatrix"; }
    void fields(Platform::FieldVisitor& v) override;
    const glm::mat4& value() const { return _value; }
    bool isHalf() const { return _isHalf; }
    void setValue(const glm::mat4& m) { _value = m; }
    void process(Platform::MaterialPropertyBlock& block) override;

    glm::mat4 _value{1.0f};
    bool _isHalf = false;
};

// x = the system's indexFrame modulo period, clamped to 0…period; 0 without a system.
class VariableIndexFramePeriod : public AVariable {
public:
    std::string typeName() const override { return "VariableIndexFramePeriod"; }
    void fields(Platform::FieldVisitor& v) override;
    VariableFormat format() const { return VariableFormat::Uint; }
    int value() const;
    void process(Platform::MaterialPropertyBlock& block) override;

    int period = 2;
};

// Per component: the system's timer modulo that component (floored), clamped to 0…component; 0
// without a system.
class VariableTimePeriod : public AVariable {
public:
    std::string typeName() const override { return "VariableTimePeriod"; }
    void fields(Platform::FieldVisitor& v) override;
    VariableFormat format() const { return VariableFormat::Real4; }
    glm::vec4 value() const;
    void process(Platform::MaterialPropertyBlock& block) override;

    glm::vec4 period{1.0f, 6.2831855f, 2.0f, 4096.0f};
};

}  // namespace ParticleGPU
