/*
 * Turns JSON text into live objects in two passes over one parsed document. The first pass creates
 * data objects, scene objects and components, records their local ids and queues their fields
 * together with a JSON pointer. The second pass runs the queued fields through a JsonReader, which
 * calls back into the same Reader to resolve references by id, path, file or bundle asset. Many
 * mistakes are reported without stopping, so one run can list several errors, and a failed run
 * returns an empty ContentFile.
 */
#include "platform/serialize/ContentReader.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <unordered_map>

#include "platform/core/JsonText.h"
#include "platform/core/Transform.h"
#include "platform/serialize/AssetResolver.h"
#include "platform/serialize/ContentLibrary.h"
#include "platform/serialize/JsonReader.h"
#include "platform/serialize/Prefab.h"
#include "platform/serialize/TypeRegistry.h"

namespace Platform {
namespace {

// Holds the state of one read. The containers are filled by readFile and not cleared, so a second
// file needs a new Reader. It passes itself to each JsonReader as the References callback, which
// is how the ids, roots and shared owners gathered in the first pass reach read() in the second.
class Reader final : public JsonReader::References {
public:
    Reader(const ContentContext& context, Diagnostics& diagnostics) : context_(context), diagnostics_(diagnostics) {}

    ContentFile readFile(std::string_view text);
    void read(const Json& value, RefSlot& slot, const std::string& pointer) override;

private:
    // Fields left for the second pass. Both raw pointers are borrowed: object belongs to the
    // content being built and fields points into the parsed document, so both must outlive the
    // loop at the end of readFile.
    struct Pending {
        Object* object;
        const Json* fields;
        std::string pointer;
    };
    struct LocalId {
        Object* object;  // null when the object could not be made (its error is already reported)
        std::string pointer;
    };

    void warnUnknownKeys(const Json& node, const std::string& pointer, std::initializer_list<std::string_view> known,
                         std::string_view what);
    std::optional<std::int64_t> readId(const Json& node, const std::string& pointer);
    void claimId(std::int64_t id, Object* object, const std::string& pointer);
    void readObjects(const Json& list, const std::string& pointer, ContentFile& file);
    std::unique_ptr<SceneObject> readSceneObject(const Json& node, const std::string& pointer, int depth);
    void readComponent(const Json& node, const std::string& pointer, SceneObject& owner);
    const std::string* stringKey(const Json& node, const std::string& pointer, std::string_view key);
    void assign(RefSlot& slot, Object* target, const std::shared_ptr<Object>& shared, const std::string& pointer);

    const ContentContext& context_;
    Diagnostics& diagnostics_;
    std::vector<Pending> pending_;
    // One id space for the whole file: data objects, scene objects and components all claim ids
    // here, so an id used in "objects" cannot be used again under "root".
    std::unordered_map<std::int64_t, LocalId> ids_;
    // Owners of the data objects only, keyed by address. Scene objects and components have no
    // entry, and assign takes the missing owner as the sign that an owning slot cannot hold them.
    std::unordered_map<const Object*, std::shared_ptr<Object>> shared_;
    std::vector<SceneObject*> roots_;
};

void Reader::warnUnknownKeys(const Json& node, const std::string& pointer, std::initializer_list<std::string_view> known,
                             std::string_view what) {
    for (const auto& [key, value] : node.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end())
            diagnostics_.warning(jsonPointer(pointer, key), "unknown key '" + key + "' in " + std::string(what) + "; ignored");
    }
}

// An empty result means either that there is no id or that the id is bad, and only a bad one
// reports an error. Callers that must tell the two apart check for the key first, as read() does.
std::optional<std::int64_t> Reader::readId(const Json& node, const std::string& pointer) {
    auto it = node.find("id");
    if (it == node.end()) return std::nullopt;
    // Unsigned values are compared before they are narrowed: 9223372036854775807 passes, while
    // 9223372036854775808 is refused instead of wrapping to a negative id. Negative integers such
    // as -5 are allowed, and 3.0 is refused because it is a floating-point number.
    const bool fits = it->is_number_unsigned()
                          ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                          : it->is_number_integer();
    if (!fits) {
        diagnostics_.error(jsonPointer(pointer, "id"), expectedFound("an integer local id", *it));
        return std::nullopt;
    }
    return it->get<std::int64_t>();
}

void Reader::claimId(std::int64_t id, Object* object, const std::string& pointer) {
    // emplace leaves an existing entry alone, so the first object keeps the id and the stored
    // pointer tells where it was claimed. The reported error makes the whole read fail in the end.
    auto [it, added] = ids_.emplace(id, LocalId{object, pointer});
    if (!added) {
        diagnostics_.error(jsonPointer(pointer, "id"), "local id " + std::to_string(id) + " is already used at " + it->second.pointer);
    }
}

// Null covers both a missing key and a value of the wrong type, with an error only for the latter.
// The result points at the string inside the JSON node, so it must not be used after that node is
// gone.
const std::string* Reader::stringKey(const Json& node, const std::string& pointer, std::string_view key) {
    auto it = node.find(key);
    if (it == node.end()) return nullptr;
    if (!it->is_string()) {
        diagnostics_.error(jsonPointer(pointer, key), expectedFound("a string", *it));
        return nullptr;
    }
    return &it->get_ref<const std::string&>();
}

// Faults that leave nothing sensible to build, such as bad JSON, a top level that is not an
// object, or both kinds of root at once, end the read immediately. Others are collected and
// checked once at the end. With neither "root" nor "roots" the kind stays at its default and only
// "objects" is read.
ContentFile Reader::readFile(std::string_view text) {
    ContentFile file;
    std::string why;
    auto parsed = parseJsonText<Json>(text, why);
    if (!parsed) {
        diagnostics_.error({}, "invalid JSON: " + why);
        return {};
    }
    // Must live until the pending loop is done, since pending_ keeps pointers to nodes inside it.
    // Being const, it cannot be changed in a way that would move those nodes.
    const Json document = std::move(*parsed);
    if (!document.is_object()) {
        diagnostics_.error({}, expectedFound("an object at the top of the file", document));
        return {};
    }
    warnUnknownKeys(document, {}, {"objects", "root", "roots"}, "the file");

    const auto objects = document.find("objects");
    const auto root = document.find("root");
    const auto roots = document.find("roots");
    if (root != document.end() && roots != document.end()) {
        diagnostics_.error({}, "a file holds either \"root\" (a prefab) or \"roots\" (a scene), not both");
        return {};
    }

    if (objects != document.end()) {
        if (objects->is_array()) {
            readObjects(*objects, "/objects", file);
        } else {
            diagnostics_.error("/objects", expectedFound("an array of objects", *objects));
        }
    }
    if (root != document.end()) {
        file.kind = ContentFile::Kind::Prefab;
        if (root->is_object()) {
            if (auto made = readSceneObject(*root, "/root", 1)) file.roots.push_back(std::move(made));
        } else {
            diagnostics_.error("/root", expectedFound("a scene object (an object)", *root));
        }
    } else if (roots != document.end()) {
        file.kind = ContentFile::Kind::Scene;
        if (roots->is_array()) {
            for (std::size_t i = 0; i < roots->size(); ++i) {
                const std::string pointer = jsonPointer("/roots", i);
                const Json& node = (*roots)[i];
                if (!node.is_object()) {
                    diagnostics_.error(pointer, expectedFound("a scene object (an object)", node));
                    continue;
                }
                if (auto made = readSceneObject(node, pointer, 1)) file.roots.push_back(std::move(made));
            }
        } else {
            diagnostics_.error("/roots", expectedFound("an array of scene objects", *roots));
        }
    }
    // Path references search roots_ only, so it has to be complete before the first field is read.
    for (const auto& r : file.roots) roots_.push_back(r.get());

    // Every object exists now, so references in any order resolve.
    for (const Pending& p : pending_) {
        JsonReader reader(*p.fields, p.pointer, p.object->typeName(), diagnostics_, this);
        p.object->fields(reader);
        reader.finish();
    }
    // Errors from both passes are caught here. Returning an empty file in place of the local one
    // keeps objects with only some of their fields set from reaching the caller.
    if (diagnostics_.failed()) return {};
    return file;
}

void Reader::readObjects(const Json& list, const std::string& base, ContentFile& file) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string pointer = jsonPointer(base, i);
        const Json& node = list[i];
        if (!node.is_object()) {
            diagnostics_.error(pointer, expectedFound("a data object (an object)", node));
            continue;
        }
        warnUnknownKeys(node, pointer, {"id", "type", "name", "fields"}, "a data object");
        const auto id = readId(node, pointer);
        const std::string* name = stringKey(node, pointer, "name");
        auto fields = node.find("fields");
        if (fields != node.end() && !fields->is_object()) {
            diagnostics_.error(jsonPointer(pointer, "fields"), expectedFound("an object", *fields));
            // Bad fields are treated as absent so that the object is still made and its id
            // claimed. Skipping the entry would make every reference to it look dangling as well.
            fields = node.end();
        }

        std::shared_ptr<Object> object;
        const auto type = node.find("type");
        if (type == node.end() || !type->is_string()) {
            diagnostics_.error(jsonPointer(pointer, "type"),
                               type == node.end() ? "expected a type name, found none" : expectedFound("a type name", *type));
        } else {
            const auto& typeName = type->get_ref<const std::string&>();
            const TypeInfo* info = TypeRegistry::find(typeName);
            if (!info) {
                diagnostics_.error(jsonPointer(pointer, "type"), "unknown type '" + typeName + "' (not registered)");
            } else if (info->kind == TypeKind::Component) {
                diagnostics_.error(jsonPointer(pointer, "type"),
                                   "expected a data type, found component type '" + typeName +
                                       "'; components belong in a scene object's \"components\"");
            } else {
                object = TypeRegistry::create(typeName);
            }
        }
        // Claimed even when object is null: read() then finds the id and stays quiet, instead of
        // adding a dangling reference error to the one already given here.
        if (id) claimId(*id, object.get(), pointer);
        if (!object) continue;
        if (name) object->setName(*name);
        if (fields != node.end()) pending_.push_back(Pending{object.get(), &*fields, jsonPointer(pointer, "fields")});
        // The map entries copy the shared pointer and have to do so before the move below, which
        // leaves object null.
        shared_[object.get()] = object;
        if (id) file.objectsById[*id] = object;
        file.objects.push_back(std::move(object));
    }
}

// Builds one scene object and, by recursion, its subtree. Name, id, active and layer are applied
// at once, while transform and component fields are queued, those of a parent before those of its
// children. Null is returned only past the depth limit; after other errors the object is still
// returned, so that the rest of the tree is checked too.
std::unique_ptr<SceneObject> Reader::readSceneObject(const Json& node, const std::string& pointer, int depth) {
    // Roots arrive with depth 1 and each child level adds one, so level 256 is accepted and level
    // 257 is refused. This check bounds the recursion.
    if (depth > kMaxHierarchyDepth) {
        diagnostics_.error(pointer, "the hierarchy is deeper than " + std::to_string(kMaxHierarchyDepth) + " levels");
        return nullptr;
    }
    warnUnknownKeys(node, pointer, {"id", "name", "active", "layer", "transform", "components", "children"}, "a scene object");
    auto object = std::make_unique<SceneObject>();
    if (const std::string* name = stringKey(node, pointer, "name")) object->setName(*name);
    if (const auto id = readId(node, pointer)) claimId(*id, object.get(), pointer);

    if (auto active = node.find("active"); active != node.end()) {
        if (active->is_boolean()) {
            object->setActive(active->get<bool>());
        } else {
            diagnostics_.error(jsonPointer(pointer, "active"), expectedFound("a boolean", *active));
        }
    }
    if (auto layer = node.find("layer"); layer != node.end()) {
        // An unsigned number beyond the int64 range turns negative in the conversion, so the lower
        // bound refuses it too. 0 and 31 pass; 32 and 2.0 do not.
        if (layer->is_number_integer() && layer->get<std::int64_t>() >= 0 && layer->get<std::int64_t>() <= 31) {
            object->setLayer(static_cast<int>(layer->get<std::int64_t>()));
        } else {
            diagnostics_.error(jsonPointer(pointer, "layer"), expectedFound("a layer, an integer in 0..31", *layer));
        }
    }
    if (auto transform = node.find("transform"); transform != node.end()) {
        if (transform->is_object()) {
            pending_.push_back(Pending{&object->transform(), &*transform, jsonPointer(pointer, "transform")});
        } else {
            diagnostics_.error(jsonPointer(pointer, "transform"), expectedFound("an object", *transform));
        }
    }
    if (auto components = node.find("components"); components != node.end()) {
        const std::string listPointer = jsonPointer(pointer, "components");
        if (components->is_array()) {
            for (std::size_t i = 0; i < components->size(); ++i) readComponent((*components)[i], jsonPointer(listPointer, i), *object);
        } else {
            diagnostics_.error(listPointer, expectedFound("an array of components", *components));
        }
    }
    if (auto children = node.find("children"); children != node.end()) {
        const std::string listPointer = jsonPointer(pointer, "children");
        if (children->is_array()) {
            for (std::size_t i = 0; i < children->size(); ++i) {
                const Json& child = (*children)[i];
                const std::string childPointer = jsonPointer(listPointer, i);
                if (!child.is_object()) {
                    diagnostics_.error(childPointer, expectedFound("a scene object (an object)", child));
                    continue;
                }
                if (auto made = readSceneObject(child, childPointer, depth + 1)) object->addChild(std::move(made));
            }
        } else {
            diagnostics_.error(listPointer, expectedFound("an array of scene objects", *children));
        }
    }
    return object;
}

// Adds one component to owner, which keeps it; the raw pointer returned by addComponent serves for
// the id, the enabled flag and the queued fields. It stays null when the type is refused, yet
// "enabled" is still checked so that its error appears in the same run.
void Reader::readComponent(const Json& node, const std::string& pointer, SceneObject& owner) {
    if (!node.is_object()) return diagnostics_.error(pointer, expectedFound("a component (an object)", node));
    warnUnknownKeys(node, pointer, {"id", "type", "enabled", "fields"}, "a component");
    const auto id = readId(node, pointer);
    auto fields = node.find("fields");
    if (fields != node.end() && !fields->is_object()) {
        diagnostics_.error(jsonPointer(pointer, "fields"), expectedFound("an object", *fields));
        fields = node.end();
    }
    Component* component = nullptr;
    const auto type = node.find("type");
    const std::string typePointer = jsonPointer(pointer, "type");
    if (type == node.end() || !type->is_string()) {
        diagnostics_.error(typePointer, type == node.end() ? "expected a type name, found none" : expectedFound("a type name", *type));
    } else {
        const auto& typeName = type->get_ref<const std::string&>();
        const TypeInfo* info = TypeRegistry::find(typeName);
        // Tested before the registry result is used, so the file gets the advice about "transform"
        // whether or not the type is registered.
        if (typeName == "Transform") {
            diagnostics_.error(typePointer, "every scene object has its Transform already; set it with \"transform\"");
        } else if (!info) {
            diagnostics_.error(typePointer, "unknown type '" + typeName + "' (not registered)");
        } else if (info->kind != TypeKind::Component) {
            diagnostics_.error(typePointer, "expected a component type, found data type '" + typeName +
                                                "'; data objects belong in \"objects\"");
        } else {
            component = owner.addComponent(TypeRegistry::createComponent(typeName));
        }
    }
    if (id) claimId(*id, component, pointer);
    if (auto enabled = node.find("enabled"); enabled != node.end()) {
        if (!enabled->is_boolean()) {
            diagnostics_.error(jsonPointer(pointer, "enabled"), expectedFound("a boolean", *enabled));
        } else if (component) {
            component->setEnabled(enabled->get<bool>());
        }
    }
    if (component && fields != node.end()) pending_.push_back(Pending{component, &*fields, jsonPointer(pointer, "fields")});
}

// Checks the type, then the ownership, then stores the target. target must not be null, because
// the messages dereference it. shared may be null and matters only for an owning slot: a component
// found by local id has no shared owner, so a plain slot of a fitting type takes it while an
// owning slot reports an error.
void Reader::assign(RefSlot& slot, Object* target, const std::shared_ptr<Object>& shared, const std::string& pointer) {
    const std::string expected = typeNameOf(slot.expected());
    if (!slot.accepts(target)) {
        std::string message = "expected a reference to " + expected + ", found " + describeObject(*target);
        if (dynamic_cast<SceneObject*>(target)) message += " (name a component on it with \"component\")";
        return diagnostics_.error(pointer, message);
    }
    if (slot.owning()) {
        if (!shared) {
            return diagnostics_.error(pointer, "expected an asset that " + expected + " can own, found " + describeObject(*target) +
                                                   ", which its scene object owns; hold it with a Ref");
        }
        slot.setShared(shared);
    } else {
        slot.set(target);
    }
}

// Resolves one reference into slot. The keys select one of three forms: "file" with an optional
// "id", "asset" with an optional "bundle", or a local "id" or "path" with an optional "component".
// A return without an assignment leaves the slot untouched and follows a reported error, the one
// quiet case being a local target that could not be made earlier.
void Reader::read(const Json& value, RefSlot& slot, const std::string& pointer) {
    for (const auto& [key, v] : value.items()) {
        if (key != "id" && key != "path" && key != "component" && key != "file" && key != "asset" && key != "bundle")
            return diagnostics_.error(jsonPointer(pointer, key), "unknown reference key '" + key + "'");
    }
    const bool hasId = value.contains("id");
    const bool hasPath = value.contains("path");
    const bool hasComponent = value.contains("component");
    const bool hasFile = value.contains("file");
    const bool hasAsset = value.contains("asset");
    const bool hasBundle = value.contains("bundle");

    if (hasFile) {
        if (hasPath || hasComponent || hasAsset || hasBundle)
            return diagnostics_.error(pointer, "a file reference takes \"file\" and optionally \"id\", nothing else");
        const std::string* file = stringKey(value, pointer, "file");
        if (!file) return;
        std::optional<std::int64_t> id;
        if (hasId) {
            id = readId(value, pointer);
            // Going on with an empty id would turn a bad id into a request for the file without
            // any id.
            if (!id) return;
        }
        if (!context_.library) return diagnostics_.error(pointer, "file references cannot be resolved here (no content library)");
        std::string error;
        auto target = context_.library->resolveReference(diagnostics_.file(), *file, id, error);
        if (!target) return diagnostics_.error(jsonPointer(pointer, "file"), error);
        // A field for a scene object that names a prefab file takes the prefab's root.
        auto prefab = std::dynamic_pointer_cast<Prefab>(target);
        // The prefab itself is preferred when the slot accepts it. An owning slot is left to
        // assign, because the shared pointer at hand owns the Prefab and not its root object.
        if (prefab && !slot.owning() && !slot.accepts(prefab.get()) && slot.accepts(&prefab->root())) {
            slot.set(&prefab->root());
            return;
        }
        return assign(slot, target.get(), target, pointer);
    }
    if (hasAsset || hasBundle) {
        if (!hasAsset) return diagnostics_.error(pointer, "a bundle reference needs \"asset\", the asset's name");
        if (hasId || hasPath || hasComponent)
            return diagnostics_.error(pointer, "a bundle reference takes \"asset\" and optionally \"bundle\", nothing else");
        const std::string* asset = stringKey(value, pointer, "asset");
        const std::string* bundle = hasBundle ? stringKey(value, pointer, "bundle") : nullptr;
        // bundle is null both when the key is absent and when its value is not a string. Only the
        // second case must stop here, and stringKey has already reported it.
        if (!asset || (hasBundle && !bundle)) return;
        if (!context_.assets) return diagnostics_.error(pointer, "bundle asset references cannot be resolved here (no asset bundle)");
        std::string error;
        auto target = context_.assets->findAsset(bundle ? *bundle : std::string(), *asset, error);
        if (!target) {
            const std::string where = bundle ? "bundle '" + *bundle + "'" : std::string("this bundle");
            return diagnostics_.error(jsonPointer(pointer, "asset"), "asset '" + *asset + "' not found in " + where +
                                                                           (error.empty() ? "" : ": " + error));
        }
        return assign(slot, target.get(), target, pointer);
    }
    // Equal flags mean both or neither, and exactly one is needed. A reference holding only
    // "component" has both flags false, so it ends here too.
    if (hasId == hasPath) {
        return diagnostics_.error(pointer, hasId ? "a reference takes either \"id\" or \"path\", not both"
                                                 : "expected a reference with \"id\", \"path\", \"file\" or \"asset\", found none of them");
    }

    Object* target = nullptr;
    std::string where;
    if (hasId) {
        const auto id = readId(value, pointer);
        if (!id) return;
        auto it = ids_.find(*id);
        if (it == ids_.end()) {
            return diagnostics_.error(jsonPointer(pointer, "id"), "dangling reference: no object with local id " + std::to_string(*id) +
                                                                      " in this file");
        }
        // An object that could not be made has its own error already.
        if (!it->second.object) return;
        target = it->second.object;
        where = "local id " + std::to_string(*id);
    } else {
        const std::string* path = stringKey(value, pointer, "path");
        if (!path) return;
        target = findByPath(roots_, *path);
        if (!target) return diagnostics_.error(jsonPointer(pointer, "path"), "path '" + *path + "' not found in this file");
        where = "'" + *path + "'";
    }

    if (hasComponent) {
        const std::string* type = stringKey(value, pointer, "component");
        if (!type) return;
        auto owner = dynamic_cast<SceneObject*>(target);
        if (!owner) {
            return diagnostics_.error(jsonPointer(pointer, "component"), "expected a scene object to look up component '" + *type +
                                                                             "' on, found " + describeObject(*target));
        }
        // The first component of the type wins, in component order. The writer relies on this: it
        // names a component by type only when it is the first of that type on its object, and
        // gives any other an id of its own.
        Component* found = nullptr;
        for (const auto& c : owner->components()) {
            if (c->typeName() == *type) {
                found = c.get();
                break;
            }
        }
        if (!found) return diagnostics_.error(jsonPointer(pointer, "component"), "no component '" + *type + "' on " + where);
        target = found;
    }
    // Looked up last, because the component step may have replaced target. A data object from
    // "objects" yields its shared owner; a scene object or component yields null.
    auto shared = shared_.find(target);
    assign(slot, target, shared == shared_.end() ? nullptr : shared->second, pointer);
}

}  // namespace

ContentFile readContent(std::string_view text, const ContentContext& context, Diagnostics& diagnostics) {
    Reader reader(context, diagnostics);
    return reader.readFile(text);
}

}  // namespace Platform
