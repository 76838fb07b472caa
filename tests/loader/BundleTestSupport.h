/*
 * Provides small object types whose fields go through a FieldVisitor, and helpers that edit
 * finished zip archives byte by byte. A test gets asset content from gaugeJson or quad, hands it
 * to a BundleWriter, and build turns the writer into archive bytes. patchDeclaredSize and
 * corruptStoredData then change those bytes in place, finding an entry by header signature and
 * name instead of walking the archive's directory. registerTypes ties the type names used in the
 * JSON to the classes, so it has to run before such names are resolved.
 */
#pragma once
// Small asset types and helpers for the bundle tests: a data asset with an owning reference (to build
// chains and cycles of bundle references), a component that holds a mesh, and zip patching for
// archives that lie about their sizes.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/BundleWriter.h"
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"
#include "platform/serialize/FieldVisitor.h"
#include "platform/serialize/TypeRegistry.h"

namespace BundleTest {

class Gauge : public Platform::Object {
public:
    std::string typeName() const override { return "Gauge"; }
    void fields(Platform::FieldVisitor& v) override {
        // The names "value" and "next" are also the keys that gaugeJson writes, so they change
        // together.
        field(v, "value", value);
        field(v, "next", next);
    }
    int value = 0;
    // Typed as the base Object, so a link may lead to something that is no Gauge. The link owns
    // its target: two gauges linked to each other stay alive until one link is cleared.
    std::shared_ptr<Platform::Object> next;
};

class FineGauge final : public Gauge {
public:
    std::string typeName() const override { return "FineGauge"; }
};

class Other final : public Platform::Object {
public:
    std::string typeName() const override { return "Other"; }
};

class MeshHolder final : public Platform::Component {
public:
    std::string typeName() const override { return "MeshHolder"; }
    void fields(Platform::FieldVisitor& v) override { field(v, "mesh", mesh); field(v, "gauge", gauge); }
    std::shared_ptr<Platform::Mesh> mesh;
    std::shared_ptr<Gauge> gauge;
};

inline void registerTypes() {
    Platform::TypeRegistry::add<Gauge>("Gauge");
    Platform::TypeRegistry::add<FineGauge>("FineGauge");
    Platform::TypeRegistry::add<Other>("Other");
    Platform::TypeRegistry::add<MeshHolder>("MeshHolder");
}

inline std::string gaugeJson(int value, const std::string& nextAsset = {}) {
    // No name gives a JSON null link. A name is inserted without escaping, so it must hold no
    // quote or backslash.
    std::string next = nextAsset.empty() ? "null" : "{\"asset\": \"" + nextAsset + "\"}";
    return R"({"objects": [{"type": "Gauge", "fields": {"value": )" + std::to_string(value) + R"(, "next": )" + next + "}}]}";
}

inline Platform::Mesh quad() {
    Platform::Mesh mesh("Quad");
    mesh.setVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    mesh.setUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh.setIndices({0, 1, 2, 0, 2, 3}, {Platform::SubMeshDescriptor{0, 6}});
    return mesh;
}

inline std::vector<std::byte> build(const Platform::BundleWriter& writer, bool store = false) {
    std::string error;
    auto bytes = writer.build(error, store);
    // Throwing ends the test with the writer's own message and keeps the empty result from being
    // dereferenced.
    if (!bytes) throw std::runtime_error(error);
    return *bytes;
}

// Rewrites the uncompressed size that the local and central headers of `entry` declare.
inline void patchDeclaredSize(std::vector<std::byte>& zip, const std::string& entry, std::uint32_t size) {
    auto u32At = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, zip.data() + at, 4);
        return v;
    };
    auto u16At = [&](std::size_t at) {
        std::uint16_t v;
        std::memcpy(&v, zip.data() + at, 2);
        return v;
    };
    // The range check stands before memcmp, so a name length running past the end of the buffer is
    // never compared.
    auto nameIs = [&](std::size_t at, std::size_t length) {
        return length == entry.size() && at + length <= zip.size() && std::memcmp(zip.data() + at, entry.data(), length) == 0;
    };
    // 46 bytes is the fixed part of a central header and 30 that of a local one, so the fixed
    // fields of both lie inside the buffer.
    for (std::size_t i = 0; i + 46 <= zip.size(); ++i) {
        const std::uint32_t sig = u32At(i);
        if (sig == 0x04034b50u && nameIs(i + 30, u16At(i + 26))) std::memcpy(zip.data() + i + 22, &size, 4);
        if (sig == 0x02014b50u && nameIs(i + 46, u16At(i + 28))) std::memcpy(zip.data() + i + 24, &size, 4);
    }
}

// Flips one byte of the stored data of `entry` (stored archives: the data follows the local header).
inline void corruptStoredData(std::vector<std::byte>& zip, const std::string& entry) {
    for (std::size_t i = 0; i + 30 <= zip.size(); ++i) {
        std::uint32_t sig;
        std::memcpy(&sig, zip.data() + i, 4);
        std::uint16_t nameLength, extraLength;
        std::memcpy(&nameLength, zip.data() + i + 26, 2);
        std::memcpy(&extraLength, zip.data() + i + 28, 2);
        if (sig == 0x04034b50u && nameLength == entry.size() && std::memcmp(zip.data() + i + 30, entry.data(), nameLength) == 0) {
            // The data starts after the 30 fixed bytes, the name and the extra field: a 6-letter
            // name without extra puts it at offset 36. XOR with a nonzero value changes the byte,
            // while the checksum in the headers stays as it was.
            zip[i + 30 + nameLength + extraLength] ^= std::byte{0x5a};
            return;
        }
    }
}

}  // namespace BundleTest
