#pragma once
// One linked GLSL ES 3.00 program variant: vertex inputs bound to the fixed semantic locations, every
// active uniform found by PropertyId with its location, GL type and array size, and each sampler given
// a texture unit of its own once at link time. Uniform values are kept per location so that a value
// that did not change since the program last received it is not sent again.
//
// Threads: the device's thread, with the device's context current.

#include <cstdint>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/gfx/GfxTypes.h"

namespace Platform::Gfx::Gles {

class GlesProgram {
public:
    struct Uniform {
        GLint location = -1;
        GLenum type = 0;
        GLint size = 1;
        std::vector<float> last;  // values last sent, as GL reads them; empty before the first upload
    };
    struct Sampler {
        GLint unit = -1;
        GLenum type = 0;  // GL_SAMPLER_2D, GL_SAMPLER_CUBE, GL_SAMPLER_2D_ARRAY
    };

    // Compiles and links; on failure returns false with a message that names the stage and carries the
    // driver's log. `label` names the shader, pass and variant.
    bool build(const std::string& vertex, const std::string& fragment, const std::string& label, std::string& error);
    void destroy();

    GLuint name() const { return program_; }
    // Null when the program has no active uniform (or sampler) of that PropertyId.
    Uniform* uniform(int id) { return id >= 0 && id < static_cast<int>(uniformIndex_.size()) && uniformIndex_[id] >= 0 ? &uniforms_[uniformIndex_[id]] : nullptr; }
    const Sampler* sampler(int id) const {
        return id >= 0 && id < static_cast<int>(samplerIndex_.size()) && samplerIndex_[id] >= 0 ? &samplers_[samplerIndex_[id]] : nullptr;
    }
    // True when the vertex stage reads the input at `location` (a VertexSemantic, or the instance matrix).
    bool usesAttribute(int location) const { return location >= 0 && location < 32 && (attributes_ >> location) & 1u; }

    // Sends `value` when it differs from what the uniform holds; false when it was the same.
    bool set(Uniform& uniform, const UniformValue& value);

private:
    GLuint program_ = 0;
    std::vector<Uniform> uniforms_;
    std::vector<int> uniformIndex_;  // by PropertyId
    std::vector<Sampler> samplers_;
    std::vector<int> samplerIndex_;  // by PropertyId
    std::uint32_t attributes_ = 0;
    std::vector<float> scratch_;
};

}  // namespace Platform::Gfx::Gles
