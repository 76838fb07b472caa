/*
 * Mirrors the GL context's state in memory and makes a GL call when the wanted value differs from
 * the mirrored one. The setters ask changed(), which also counts the outcome, then make the call
 * and store the value, so mirror and GL must move together: a GL call made elsewhere on this state
 * leaves later comparisons stale. reset() comes first, on a fresh context, and gives both sides
 * the same start. The forget methods belong with an object's deletion, before its name can be
 * reused. Buffer and attribute entries describe a single vertex array object.
 */
#include "platform/gfx/gles/GlesStateCache.h"

namespace Platform::Gfx::Gles {
namespace {

GLenum glBlendFactor(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    }
    // Each case returns, so this is reached only by a value outside the cases above, and GL still
    // gets a valid enum. glBlendOp and glCompare end the same way.
    return GL_ONE;
}

GLenum glBlendOp(BlendOp op) {
    switch (op) {
    case BlendOp::Add: return GL_FUNC_ADD;
    case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
    case BlendOp::ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min: return GL_MIN;
    case BlendOp::Max: return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum glCompare(CompareFunc f) {
    switch (f) {
    case CompareFunc::Never: return GL_NEVER;
    case CompareFunc::Less: return GL_LESS;
    case CompareFunc::Equal: return GL_EQUAL;
    case CompareFunc::LessEqual: return GL_LEQUAL;
    case CompareFunc::Greater: return GL_GREATER;
    case CompareFunc::NotEqual: return GL_NOTEQUAL;
    case CompareFunc::GreaterEqual: return GL_GEQUAL;
    case CompareFunc::Always: return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

// Sends factors and equations only; turning blending itself on or off is left to the caller.
void applyBlend(const BlendState& b) {
    glBlendFuncSeparate(glBlendFactor(b.srcColor), glBlendFactor(b.dstColor), glBlendFactor(b.srcAlpha),
                        glBlendFactor(b.dstAlpha));
    glBlendEquationSeparate(glBlendOp(b.opColor), glBlendOp(b.opAlpha));
}

void applyColorMask(std::uint8_t m) {
    glColorMask((m & ColorMaskR) != 0, (m & ColorMaskG) != 0, (m & ColorMaskB) != 0, (m & ColorMaskA) != 0);
}

// Depth testing with Always and no writes is the same as no depth test; GL needs the test enabled
// for depth writes, so the test is on whenever either matters.
bool depthTestOn(const RenderState& s) { return s.depthTest != CompareFunc::Always || s.depthWrite; }

}  // namespace

// The assignment also zeroes the counters. Program, framebuffer, buffer and texture bindings go
// back to 0 in the mirror without a GL call, which is true only of a context where nothing has
// been bound yet.
void GlesStateCache::reset() {
    *this = GlesStateCache();
    // Left-handed content: front faces are clockwise on screen.
    glFrontFace(GL_CW);
    // Rows are tightly packed. With GL's default alignment of 4, a row of 3 RGB8 pixels (9 bytes)
    // would be read as 12 bytes and the following rows would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The scissor would clip clears as well as draws; it is not mirrored, so nothing here would
    // notice it being on.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    // Every cached field starts as what GL holds: the default state, set explicitly.
    glDisable(GL_BLEND);
    applyBlend(state_.blend);
    applyColorMask(state_.colorMask);
    depthTestOn(state_) ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthFunc(glCompare(state_.depthTest));
    glDepthMask(state_.depthWrite ? GL_TRUE : GL_FALSE);
    // Culling is set without reading state_.cull, so it matches the mirror as long as a default
    // RenderState culls back faces.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

void GlesStateCache::useProgram(GLuint program) {
    if (!changed(program == program_)) return;
    glUseProgram(program);
    program_ = program;
}

// Counts as one issued or skipped change, however many GL calls the differing fields need.
void GlesStateCache::setRenderState(const RenderState& wanted) {
    RenderState s = wanted;
    // The blend function does not matter while blending is off; it is set again when blending returns.
    if (!s.blend.enabled) s.blend = BlendState{};
    if (!changed(s == state_)) return;
    // A reference, not a copy: state_ must stay untouched until the last comparison below is done.
    const RenderState& old = state_;
    if (s.blend.enabled != old.blend.enabled) s.blend.enabled ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    if (s.blend.enabled && !(s.blend == old.blend)) applyBlend(s.blend);
    if (s.colorMask != old.colorMask) applyColorMask(s.colorMask);
    // Compares the derived switch, not the fields: going from Less with writes to Always with
    // writes leaves the test enabled, and only the depth function changes.
    if (depthTestOn(s) != depthTestOn(old)) depthTestOn(s) ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    // Sent even while the test is off, so that GL already holds the mirrored function when the
    // test comes back on.
    if (s.depthTest != old.depthTest) glDepthFunc(glCompare(s.depthTest));
    if (s.depthWrite != old.depthWrite) glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (s.cull != old.cull) {
        if (s.cull == CullMode::Off) glDisable(GL_CULL_FACE);
        else if (old.cull == CullMode::Off) glEnable(GL_CULL_FACE);
        // Leaving Off always sends the face, because the mirror no longer knows which one GL kept
        // while culling was disabled.
        if (s.cull != CullMode::Off) glCullFace(s.cull == CullMode::Front ? GL_FRONT : GL_BACK);
    }
    state_ = s;
}

void GlesStateCache::enableAllWrites() {
    if (!changed(state_.colorMask == ColorMaskAll && state_.depthWrite)) return;
    if (state_.colorMask != ColorMaskAll) applyColorMask(ColorMaskAll);
    if (!state_.depthWrite) glDepthMask(GL_TRUE);
    // With writes on the cached state says the test is on (depthTestOn); GL must agree, or the next
    // depth-tested draw finds nothing to change and runs untested. Clears ignore the test.
    if (!depthTestOn(state_)) glEnable(GL_DEPTH_TEST);
    // Stored last, because the depthTestOn() check above needs the state from before the change.
    // The next setRenderState() sees these values and masks writes again if its state asks for it.
    state_.colorMask = ColorMaskAll;
    state_.depthWrite = true;
}

void GlesStateCache::bindDrawFramebuffer(GLuint fbo) {
    if (!changed(fbo == drawFbo_)) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    drawFbo_ = fbo;
}

void GlesStateCache::bindReadFramebuffer(GLuint fbo) {
    if (!changed(fbo == readFbo_)) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    readFbo_ = fbo;
}

// The origin is fixed at 0,0, so size alone identifies a viewport. The mirror starts at -1 by -1,
// which makes the first real size go through.
void GlesStateCache::viewport(int width, int height) {
    if (!changed(width == viewportW_ && height == viewportH_)) return;
    glViewport(0, 0, width, height);
    viewportW_ = width;
    viewportH_ = height;
}

void GlesStateCache::bindArrayBuffer(GLuint buffer) {
    if (!changed(buffer == arrayBuffer_)) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    arrayBuffer_ = buffer;
}

void GlesStateCache::bindElementBuffer(GLuint buffer) {
    if (!changed(buffer == elementBuffer_)) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    elementBuffer_ = buffer;
}

// `location` indexes the array unchecked and must be below maxAttributes. The first use of a
// location with a new buffer and divisor 0 counts three issued (enable, buffer, pointer) and one
// skipped (divisor); repeating it counts two skipped.
void GlesStateCache::attributePointer(int location, GLuint buffer, GLint components, GLsizei stride, std::uintptr_t offset,
                                      GLuint divisor) {
    auto& a = attributes_[location];
    if (!a.enabled) {
        glEnableVertexAttribArray(location);
        a.enabled = true;
        ++counters_.issued;
    }
    if (changed(a.buffer == buffer && a.components == components && a.stride == stride && a.offset == offset)) {
        // glVertexAttribPointer captures whatever buffer is bound to GL_ARRAY_BUFFER at that
        // moment, so the bind has to come first.
        bindArrayBuffer(buffer);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        a.buffer = buffer;
        a.components = components;
        a.stride = stride;
        a.offset = offset;
    }
    if (changed(a.divisor == divisor)) {
        glVertexAttribDivisor(location, divisor);
        a.divisor = divisor;
    }
}

// Pointer and divisor stay mirrored, since GL keeps them while the array is disabled; enabling the
// location again with the same layout sends just the enable.
void GlesStateCache::disableAttribute(int location) {
    auto& a = attributes_[location];
    if (!changed(!a.enabled)) return;
    glDisableVertexAttribArray(location);
    a.enabled = false;
}

void GlesStateCache::attributeConstant(int location, const std::array<float, 4>& value) {
    auto& a = attributes_[location];
    if (!changed(a.constantSet && a.constant == value)) return;
    glVertexAttrib4fv(location, value.data());
    a.constantSet = true;
    a.constant = value;
}

// Not counted, as it merely prepares a bindTexture() call. The starting -1 matches no unit, so the
// first bind selects its unit explicitly.
void GlesStateCache::activeUnit(int unit) {
    if (unit == activeUnit_) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    activeUnit_ = unit;
}

// One target and texture are remembered per unit. Switching a unit from a 2D texture to a cube map
// and back therefore binds each time, although GL keeps a binding per target.
void GlesStateCache::bindTexture(int unit, GLenum target, GLuint texture) {
    auto& u = units_[unit];
    if (!changed(u.target == target && u.texture == texture)) return;
    activeUnit(unit);
    glBindTexture(target, texture);
    u.target = target;
    u.texture = texture;
}

// glBindSampler takes the unit as an argument, so the active unit does not matter here.
void GlesStateCache::bindSampler(int unit, GLuint sampler) {
    auto& u = units_[unit];
    if (!changed(u.sampler == sampler)) return;
    glBindSampler(unit, sampler);
    u.sampler = sampler;
}

void GlesStateCache::forgetProgram(GLuint program) {
    if (program_ == program) program_ = 0;
}

void GlesStateCache::forgetTexture(GLuint texture) {
    for (auto& u : units_)
        if (u.texture == texture) u.texture = 0;
}

// Zero components fits no valid pointer, so the next attributePointer() on such a location is sent
// even if a new buffer got the deleted one's name and the layout is the same.
void GlesStateCache::forgetBuffer(GLuint buffer) {
    if (arrayBuffer_ == buffer) arrayBuffer_ = 0;
    if (elementBuffer_ == buffer) elementBuffer_ = 0;
    for (auto& a : attributes_)
        if (a.buffer == buffer) a.buffer = 0, a.components = 0;
}

void GlesStateCache::forgetFramebuffer(GLuint fbo) {
    if (drawFbo_ == fbo) drawFbo_ = 0;
    if (readFbo_ == fbo) readFbo_ = 0;
}

}  // namespace Platform::Gfx::Gles
