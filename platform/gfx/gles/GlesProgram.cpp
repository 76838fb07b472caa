/*
 * Turns a pair of shader sources into a linked GL program and feeds it uniform values. Building
 * compiles both stages, links them, then asks GL which attributes and uniforms survived, and
 * records them in tables indexed by property id. Setting converts a value from the engine's layout
 * to the one the shader declared and calls GL only when the result differs from what was last
 * sent. Since glUniform calls write to whichever program is in use, this one must be current when
 * a value is set.
 */
#include "platform/gfx/gles/GlesProgram.h"

#include <algorithm>
#include <cstring>

#include "platform/core/PropertyId.h"

namespace Platform::Gfx::Gles {
namespace {

// The reported length counts the terminating null, while `written` does not, so the final resize
// drops it. With no log at all the length is 0, and the one-character buffer shrinks to an empty
// string.
std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    GLsizei written = 0;
    program ? glGetProgramInfoLog(object, length, &written, log.data()) : glGetShaderInfoLog(object, length, &written, log.data());
    log.resize(static_cast<std::size_t>(written));
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) log.pop_back();
    return log;
}

// Gives back a shader the caller must delete, or 0 with `error` filled and the failed shader
// already deleted.
GLuint compile(GLenum stage, const std::string& source, const std::string& label, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    error = label + ": " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage does not compile: " + infoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

// Float components GL reads per element of a uniform type; 0 for types the device does not send.
int components(GLenum type) {
    switch (type) {
    case GL_FLOAT:
    case GL_INT:
    case GL_BOOL: return 1;
    case GL_FLOAT_VEC2: return 2;
    case GL_FLOAT_VEC3: return 3;
    case GL_FLOAT_VEC4: return 4;
    case GL_FLOAT_MAT3: return 9;
    case GL_FLOAT_MAT4: return 16;
    default: return 0;
    }
}

// Floats per element of a value as the engine stores it.
int stride(const UniformValue& v) {
    switch (v.kind) {
    case UniformKind::Float:
    case UniformKind::Int:
    case UniformKind::FloatArray: return 1;
    case UniformKind::Vector:
    case UniformKind::VectorArray: return 4;
    case UniformKind::Matrix:
    case UniformKind::MatrixArray: return 16;
    }
    return 1;
}

// The table grows on demand and holds -1 for ids the program does not use: storing id 5 in an
// empty table makes six entries, the first five -1.
void assign(std::vector<int>& index, int id, int position) {
    if (id >= static_cast<int>(index.size())) index.resize(static_cast<std::size_t>(id) + 1, -1);
    index[id] = position;
}

}  // namespace

bool GlesProgram::build(const std::string& vertex, const std::string& fragment, const std::string& label, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, label, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, label, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Attribute bindings only take effect at the next link, so they must precede glLinkProgram.
    // Each semantic's enum value is its location.
    for (int s = 0; s < static_cast<int>(VertexSemantic::Count); ++s)
        glBindAttribLocation(program_, s, attributeName(static_cast<VertexSemantic>(s)));
    glBindAttribLocation(program_, instanceMatrixLocation, instanceMatrixName);
    glLinkProgram(program_);
    // The linked program keeps its own executable. Detaching first lets the deletes free the
    // shaders now instead of when the program goes.
    glDetachShader(program_, vs);
    glDetachShader(program_, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = label + ": does not link: " + infoLog(program_, true);
        destroy();
        return false;
    }

    GLint count = 0, maxLength = 0;
    glGetProgramiv(program_, GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(program_, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    std::string name(static_cast<std::size_t>(std::max(maxLength, 1)), '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program_, static_cast<GLuint>(i), maxLength, &length, &size, &type, name.data());
        const GLint location = glGetAttribLocation(program_, name.c_str());
        // A matrix attribute fills one location per column: a mat4 at location 8 sets bits 8 to 11
        // of the mask. Built-ins such as gl_VertexID report location -1 and set none.
        const int slots = type == GL_FLOAT_MAT4 ? 4 : type == GL_FLOAT_MAT3 ? 3 : 1;
        for (int k = 0; k < slots; ++k)
            if (location >= 0 && location + k < 32) attributes_ |= 1u << (location + k);
    }

    glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    name.assign(static_cast<std::size_t>(std::max(maxLength, 1)), '\0');
    // The glUniform1i calls below need the program in use.
    glUseProgram(program_);
    GLint nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program_, static_cast<GLuint>(i), maxLength, &length, &size, &type, name.data());
        std::string uniformName(name.data(), static_cast<std::size_t>(length));
        const GLint location = glGetUniformLocation(program_, uniformName.c_str());
        // GL reports an array as "name[0]"; cutting at the bracket lets its id match the plain
        // name.
        if (const auto bracket = uniformName.find('['); bracket != std::string::npos) uniformName.resize(bracket);
        if (location < 0) continue;  // members of uniform blocks
        const int id = PropertyId::of(uniformName);
        if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE || type == GL_SAMPLER_2D_ARRAY) {
            // Samplers take units 0, 1, 2... in the order GL lists them, and the unit is stored in
            // the program here.
            glUniform1i(location, nextUnit);
            assign(samplerIndex_, id, static_cast<int>(samplers_.size()));
            samplers_.push_back({nextUnit++, type});
        } else if (components(type) > 0) {
            assign(uniformIndex_, id, static_cast<int>(uniforms_.size()));
            uniforms_.push_back({location, type, size, {}});
        }
    }
    return true;
}

void GlesProgram::destroy() {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

// True only when a GL call was made; false when there was nothing to send or the value was
// unchanged.
bool GlesProgram::set(Uniform& u, const UniformValue& value) {
    const int dest = components(u.type);
    const int src = stride(value);
    const float* data = value.array.empty() ? value.value.data() : value.array.data();
    // An array kind with no data counts as zero elements, a single value as one. A MatrixArray of
    // 32 floats gives 32 / 16 = 2.
    const int available = value.array.empty() ? (value.kind == UniformKind::FloatArray || value.kind == UniformKind::VectorArray ||
                                                 value.kind == UniformKind::MatrixArray ? 0 : 1)
                                              : static_cast<int>(value.array.size()) / src;
    const int elements = std::min(available, u.size);
    if (elements <= 0) return false;
    // Zero filling covers components the source lacks: a Float sent to a vec4 arrives as (x, 0, 0,
    // 0).
    scratch_.assign(static_cast<std::size_t>(elements) * dest, 0.0f);
    for (int e = 0; e < elements; ++e) {
        const float* in = data + static_cast<std::size_t>(e) * src;
        float* out = scratch_.data() + static_cast<std::size_t>(e) * dest;
        // Takes the upper-left 3x3 of a column-major 4x4, skipping each column's fourth float:
        // in[4..6] becomes out[3..5]. A straight copy of nine floats would shift the later
        // columns.
        if (u.type == GL_FLOAT_MAT3 && src == 16) {
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r) out[c * 3 + r] = in[c * 4 + r];
        } else {
            std::memcpy(out, in, sizeof(float) * static_cast<std::size_t>(std::min(src, dest)));
        }
    }
    // Only the elements being sent are compared. `last` never shrinks, because GL keeps the array
    // elements beyond a shorter update, so their remembered values stay true.
    if (u.last.size() >= scratch_.size() && std::equal(scratch_.begin(), scratch_.end(), u.last.begin())) return false;
    if (u.last.size() < scratch_.size()) u.last.resize(scratch_.size());
    std::copy(scratch_.begin(), scratch_.end(), u.last.begin());
    const float* p = scratch_.data();
    switch (u.type) {
    case GL_FLOAT: glUniform1fv(u.location, elements, p); break;
    case GL_FLOAT_VEC2: glUniform2fv(u.location, elements, p); break;
    case GL_FLOAT_VEC3: glUniform3fv(u.location, elements, p); break;
    case GL_FLOAT_VEC4: glUniform4fv(u.location, elements, p); break;
    case GL_FLOAT_MAT3: glUniformMatrix3fv(u.location, elements, GL_FALSE, p); break;
    case GL_FLOAT_MAT4: glUniformMatrix4fv(u.location, elements, GL_FALSE, p); break;
    case GL_INT:
    case GL_BOOL: {
        // Values travel as floats until here, and the cast truncates towards zero: 2.7 is sent as
        // 2.
        std::vector<GLint> ints(static_cast<std::size_t>(elements));
        for (int e = 0; e < elements; ++e) ints[e] = static_cast<GLint>(p[e]);
        glUniform1iv(u.location, elements, ints.data());
        break;
    }
    default: return false;
    }
    return true;
}

}  // namespace Platform::Gfx::Gles
