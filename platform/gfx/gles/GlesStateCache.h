#pragma once
// The GL state the device last set, so that a call that would not change anything is skipped:
// program, fixed-function state, framebuffer bindings, viewport, buffers, vertex attributes, texture
// units and samplers. Deleting a GL object must go through forget*() (GL unbinds deleted objects, and a
// later object may get the same name). Counters show how much was issued and how much was skipped.
//
// Threads: the device's thread, with the device's context current.

#include <array>
#include <cstdint>

#include <GLES3/gl3.h>

#include "platform/gfx/GfxTypes.h"

namespace Platform::Gfx::Gles {

struct StateCounters {
    std::uint64_t issued = 0;   // state calls made
    std::uint64_t skipped = 0;  // state calls found redundant
};

class GlesStateCache {
public:
    static constexpr int maxUnits = 16;
    static constexpr int maxAttributes = 16;

    struct Attribute {
        bool enabled = false;
        GLuint buffer = 0;
        GLint components = 0;
        GLsizei stride = 0;
        std::uintptr_t offset = 0;
        GLuint divisor = 0;
        bool constantSet = false;  // the disabled attribute's current value was set by us
        std::array<float, 4> constant{};
    };

    // Sets the defaults the device relies on (front faces clockwise, pixel alignment 1) and forgets
    // everything else; for a freshly made context.
    void reset();

    void useProgram(GLuint program);
    void setRenderState(const RenderState& state);
    // Colour and depth writes on, for clears (which honour the write masks).
    void enableAllWrites();
    void bindDrawFramebuffer(GLuint fbo);
    void bindReadFramebuffer(GLuint fbo);
    void viewport(int width, int height);
    void bindArrayBuffer(GLuint buffer);
    void bindElementBuffer(GLuint buffer);
    void attributePointer(int location, GLuint buffer, GLint components, GLsizei stride, std::uintptr_t offset, GLuint divisor);
    void disableAttribute(int location);
    // Value a disabled attribute reads.
    void attributeConstant(int location, const std::array<float, 4>& value);
    void bindTexture(int unit, GLenum target, GLuint texture);
    void bindSampler(int unit, GLuint sampler);

    void forgetProgram(GLuint program);
    void forgetTexture(GLuint texture);
    void forgetBuffer(GLuint buffer);
    void forgetFramebuffer(GLuint fbo);

    const StateCounters& counters() const { return counters_; }

private:
    bool changed(bool same) {
        same ? ++counters_.skipped : ++counters_.issued;
        return !same;
    }
    void activeUnit(int unit);

    GLuint program_ = 0;
    RenderState state_;
    GLuint drawFbo_ = 0, readFbo_ = 0;
    int viewportW_ = -1, viewportH_ = -1;
    GLuint arrayBuffer_ = 0, elementBuffer_ = 0;
    std::array<Attribute, maxAttributes> attributes_{};
    int activeUnit_ = -1;
    struct Unit {
        GLenum target = 0;
        GLuint texture = 0;
        GLuint sampler = 0;
    };
    std::array<Unit, maxUnits> units_{};
    StateCounters counters_;
};

}  // namespace Platform::Gfx::Gles
