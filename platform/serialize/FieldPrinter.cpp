/*
 * Turns objects into indented text by walking their field lists with a visitor that only reads.
 * Each object gets a label line, and the Printer then writes its fields one level deeper, at two
 * spaces a level. A hierarchy is printed depth first, with an object's components before its
 * children. References are printed as labels and not followed, so objects that refer to each other
 * can't cause endless recursion.
 */
#include "platform/serialize/FieldPrinter.h"

#include <charconv>
#include <sstream>

#include "platform/core/Color.h"
#include "platform/serialize/FieldVisitor.h"
#include "platform/serialize/TypeRegistry.h"

namespace Platform {
namespace {

std::string label(const Object& object) {
    std::string out = object.typeName();
    if (!object.name().empty()) out += " '" + object.name() + "'";
    return out + " #" + std::to_string(object.instanceId());
}

// to_chars gives the shortest text that reads back as the same float, so 0.1f prints as 0.1 and
// not 0.100000; 32 characters are enough for any float.
std::string number(float f) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, f).ptr);
}

// Reads count floats in a row from the given address, so callers must pass the first of that many
// adjacent values.
std::string numbers(const float* values, std::size_t count) {
    std::string out = "(";
    for (std::size_t i = 0; i < count; ++i) out += (i ? ", " : "") + number(values[i]);
    return out + ")";
}

class Printer final : public UniformFieldVisitor<Printer> {
public:
    Printer(std::ostringstream& out, int indent) : out_(out), indent_(indent) {}

    void value(std::string_view name, bool& v) { line(name, v ? "true" : "false"); }
    // Takes only the four integer types, because the exact non-template overloads win for the
    // others.
    template <class Int>
    void value(std::string_view name, Int& v) { line(name, std::to_string(v)); }
    void value(std::string_view name, float& v) { line(name, number(v)); }
    void value(std::string_view name, double& v) {
        char text[32];
        line(name, std::string(text, std::to_chars(text, text + sizeof text, v).ptr));
    }
    void value(std::string_view name, std::string& v) { line(name, "\"" + v + "\""); }
    void value(std::string_view name, glm::vec2& v) { line(name, numbers(&v.x, 2)); }
    void value(std::string_view name, glm::vec3& v) { line(name, numbers(&v.x, 3)); }
    void value(std::string_view name, glm::vec4& v) { line(name, numbers(&v.x, 4)); }
    void value(std::string_view name, glm::quat& v) {
        // Copied out by name so that the text is in x, y, z, w order whatever order glm stores the
        // components in.
        const float xyzw[4] = {v.x, v.y, v.z, v.w};
        line(name, "quat" + numbers(xyzw, 4));
    }
    void value(std::string_view name, glm::mat4& v) {
        std::string text = "mat4(";
        // glm matrices are indexed by column, so each inner group is a column, not a row.
        for (int c = 0; c < 4; ++c) text += (c ? ", " : "") + numbers(&v[c].x, 4);
        line(name, text + ")");
    }
    void value(std::string_view name, Color& v) {
        const float rgba[4] = {v.r, v.g, v.b, v.a};
        line(name, "rgba" + numbers(rgba, 4));
    }

    void visitRef(std::string_view name, RefSlot& slot) override {
        Object* target = slot.get();
        line(name, target ? label(*target) : "none (" + typeNameOf(slot.expected()) + ")");
    }
    void visitEnum(std::string_view name, std::int64_t& v, const EnumInfo& info) override {
        for (const auto& member : info.names) {
            // The first member with this value wins, giving for example "Fast (2)"; a value
            // without a declared name prints as the bare number.
            if (member.value == v) return line(name, std::string(member.name) + " (" + std::to_string(v) + ")");
        }
        line(name, std::to_string(v));
    }
    bool beginObject(std::string_view name) override {
        // The heading is written before the new level is pushed, so a record inside a list uses up
        // one index of that list, while its own fields print by name.
        line(name, "");
        ++indent_;
        counters_.push_back(-1);
        return true;
    }
    void endObject() override {
        --indent_;
        counters_.pop_back();
    }
    bool beginArray(std::string_view name, std::size_t& size, bool) override {
        line(name, std::string("[").append(std::to_string(size)).append("]"));
        ++indent_;
        counters_.push_back(0);
        return true;
    }
    void endArray() override { endObject(); }
    bool writes() const override { return false; }

private:
    void line(std::string_view name, const std::string& text) {
        out_ << std::string(static_cast<std::size_t>(indent_) * 2, ' ');
        // Elements arrive with an empty name, so the innermost open list supplies the label: its
        // counter starts at 0 and goes up with each line, giving [0], [1] and so on. Nested levels
        // have their own counters, so the outer numbering resumes when they close.
        if (!counters_.empty() && counters_.back() >= 0) {
            out_ << "[" << counters_.back()++ << "]";
        } else {
            out_ << name;
        }
        // Only record headings pass empty text, as an empty string value still has its quotes;
        // leaving out the space avoids trailing blanks.
        out_ << ":" << (text.empty() ? "" : " ") << text << "\n";
    }

    std::ostringstream& out_;
    int indent_;
    // Per open record (-1) or list (next element index).
    std::vector<int> counters_;
};

void printObjectAt(std::ostringstream& out, Object& object, int indent, std::string_view suffix = {}) {
    out << std::string(static_cast<std::size_t>(indent) * 2, ' ') << label(object) << suffix << "\n";
    Printer printer(out, indent + 1);
    object.fields(printer);
}

void printHierarchyAt(std::ostringstream& out, SceneObject& object, int indent) {
    out << std::string(static_cast<std::size_t>(indent) * 2, ' ') << label(object) << (object.activeSelf() ? "" : " (inactive)")
        << " layer " << object.layer() << "\n";
    for (const auto& c : object.components()) {
        // Components that are no longer alive are left out, as are such children below, together
        // with their whole subtrees.
        if (!c->alive()) continue;
        printObjectAt(out, *c, indent + 1, c->enabled() ? "" : " (disabled)");
    }
    for (const auto& child : object.children()) {
        if (child->alive()) printHierarchyAt(out, *child, indent + 1);
    }
}

}  // namespace

std::string printObject(Object& object) {
    std::ostringstream out;
    printObjectAt(out, object, 0);
    return out.str();
}

std::string printHierarchy(SceneObject& root) {
    std::ostringstream out;
    printHierarchyAt(out, root, 0);
    return out.str();
}

}  // namespace Platform
