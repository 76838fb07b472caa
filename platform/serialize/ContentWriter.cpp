/*
 * Turns objects in memory into the JSON text that ContentReader reads. It indexes the live
 * hierarchy, follows references to pull in data objects that nothing else names, and then gives
 * local ids to referenced hierarchy objects that a path cannot identify. Only then is JSON built,
 * because each JsonWriter gets the Writer as its callback for references and the ids must be
 * settled by that time. An error may leave a null or partial node in the document, so text is
 * returned only if the diagnostics show no failure.
 */
#include "platform/serialize/ContentWriter.h"

#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Transform.h"
#include "platform/serialize/AssetResolver.h"
#include "platform/serialize/ContentLibrary.h"
#include "platform/serialize/JsonWriter.h"
#include "platform/serialize/Prefab.h"
#include "platform/serialize/TypeRegistry.h"

namespace Platform {
namespace {

// Walks fields only to find what they refer to.
class RefCollector final : public UniformFieldVisitor<RefCollector> {
public:
    // Plain values and enums hold no references and are passed over. The begin calls below return
    // true so that references nested in objects and arrays are found as well.
    template <class T>
    void value(std::string_view, T&) {}
    void visitRef(std::string_view, RefSlot& slot) override {
        if (Object* o = slot.get()) found.push_back(o);
    }
    void visitEnum(std::string_view, std::int64_t&, const EnumInfo&) override {}
    bool beginObject(std::string_view) override { return true; }
    void endObject() override {}
    bool beginArray(std::string_view, std::size_t&, bool) override { return true; }
    void endArray() override {}
    bool writes() const override { return false; }

    std::vector<Object*> found;
};

// Has to pick the component that ContentReader will find by type name. Dead components are not
// written, so the first live one here is the first of its type in the file.
Component* firstComponentOfType(const SceneObject& owner, const std::string& typeName) {
    for (const auto& c : owner.components())
        if (c->alive() && c->typeName() == typeName) return c.get();
    return nullptr;
}

class Writer final : public JsonWriter::References {
public:
    Writer(const ContentContext& context, Diagnostics& diagnostics) : context_(context), diagnostics_(diagnostics) {}

    std::string writeFile(const ContentToWrite& content);
    Json write(const RefSlot& slot, const std::string& pointer) override;

private:
    void index(SceneObject& object);
    bool named(const Object& object) const;
    void collect();
    void assignHierarchyIds();
    Json fieldsOf(Object& object, const std::string& pointer);
    Json writeDataObject(Object& object, std::int64_t id, const std::string& pointer);
    Json writeSceneObject(SceneObject& object, const std::string& pointer);
    bool checkRegistered(const Object& object, TypeKind kind, const std::string& pointer);

    const ContentContext& context_;
    Diagnostics& diagnostics_;
    std::vector<SceneObject*> roots_;
    // The written hierarchy in traversal order: each scene object followed by its components.
    std::vector<Object*> hierarchy_;
    std::unordered_set<const Object*> inside_;
    // data_[i] has local id i + 1. Both places that append to it set the id from the new size, and
    // later hierarchy ids start after the last one.
    std::vector<Object*> data_;
    std::unordered_map<const Object*, std::int64_t> ids_;
    std::unordered_set<const Object*> referenced_;
};

// Records the object, its live components and then its children, parents first. A dead object
// stops the walk, so its whole subtree is left out, just as writeSceneObject leaves it out.
void Writer::index(SceneObject& object) {
    if (!object.alive()) return;
    hierarchy_.push_back(&object);
    inside_.insert(&object);
    for (const auto& c : object.components()) {
        if (!c->alive()) continue;
        hierarchy_.push_back(c.get());
        inside_.insert(c.get());
    }
    for (const auto& child : object.children()) index(*child);
}

// True when a file or bundle reference can stand for the object, in which case collect() does not
// copy it into this file.
bool Writer::named(const Object& object) const {
    if (context_.library && context_.library->originOf(object)) return true;
    std::string bundle, name;
    return context_.assets && context_.assets->assetName(object, bundle, name);
}

void Writer::collect() {
    // Walks everything that will be written; data objects found on the way that nothing else names are
    // written with the file, and their fields walked in turn.
    std::vector<Object*> work = hierarchy_;
    work.insert(work.end(), data_.begin(), data_.end());
    // work grows inside the loop, so it is walked by index; an iterator would be invalidated by
    // push_back. Scene objects are skipped because their components are entries of their own.
    for (std::size_t i = 0; i < work.size(); ++i) {
        if (dynamic_cast<SceneObject*>(work[i])) continue;
        RefCollector collector;
        work[i]->fields(collector);
        for (Object* target : collector.found) {
            if (inside_.count(target)) {
                referenced_.insert(target);
            } else if (!ids_.count(target) && !named(*target) && !dynamic_cast<SceneObject*>(target) &&
                       !dynamic_cast<Component*>(target) && !dynamic_cast<Prefab*>(target)) {
                // With two data objects already listed, a newly found one becomes the third and
                // gets id 3. Its entry in ids_ also prevents a second visit, so data objects that
                // refer to each other do not loop forever.
                data_.push_back(target);
                ids_[target] = static_cast<std::int64_t>(data_.size());
                work.push_back(target);
            }
        }
    }
}

void Writer::assignHierarchyIds() {
    // A target that its path would not find gets a local id: a scene object, or a component that is not
    // the first of its type on its object. The first component of a type on an object that its path
    // would not find is named through its object's id.
    std::unordered_set<const Object*> needsId;
    for (const Object* o : referenced_) {
        if (auto object = dynamic_cast<const SceneObject*>(o)) {
            // When two objects have the same path, findByPath can return only one of them, and the
            // other needs an id.
            if (findByPath(roots_, object->path()) != object) needsId.insert(object);
        } else if (auto component = dynamic_cast<const Component*>(o)) {
            SceneObject* owner = component->sceneObject();
            if (firstComponentOfType(*owner, component->typeName()) != component) {
                needsId.insert(component);
            } else if (findByPath(roots_, owner->path()) != owner) {
                needsId.insert(owner);
            }
        }
    }
    // With three data objects holding ids 1 to 3, the first hierarchy id is 4. Looping over
    // hierarchy_ instead of the unordered needsId hands out ids in traversal order, whatever the
    // hashing.
    std::int64_t next = static_cast<std::int64_t>(data_.size()) + 1;
    for (Object* o : hierarchy_) {
        if (needsId.count(o)) ids_[o] = next++;
    }
}

// Picks the first form that fits: a local id, then a path or the owner's id with a component type,
// then a file reference, then a bundle asset. Local ids come first, so a data object listed in
// this file is referred to here even if a library also knows it. If no form fits, an error is
// reported and null is returned.
Json Writer::write(const RefSlot& slot, const std::string& pointer) {
    Object* target = slot.get();
    if (auto id = ids_.find(target); id != ids_.end()) return Json{{"id", id->second}};
    if (inside_.count(target)) {
        if (auto object = dynamic_cast<SceneObject*>(target)) return Json{{"path", object->path()}};
        // The cast holds because inside_ contains only scene objects and components, and the scene
        // object case has just returned.
        auto component = static_cast<Component*>(target);
        SceneObject* owner = component->sceneObject();
        if (auto id = ids_.find(owner); id != ids_.end()) return Json{{"id", id->second}, {"component", component->typeName()}};
        return Json{{"path", owner->path()}, {"component", component->typeName()}};
    }
    if (context_.library) {
        if (const auto* origin = context_.library->originOf(*target)) {
            Json out{{"file", ContentLibrary::relativePath(diagnostics_.file(), origin->file)}};
            if (!origin->main) {
                // The main asset is named by its file alone. Any other object needs its local id
                // as well, since the file name by itself would lead back to the main asset.
                if (!origin->id) {
                    diagnostics_.error(pointer, "cannot save a reference to " + describeObject(*target) + " of '" + origin->file +
                                                    "': it has no local id there and is not the file's main asset");
                    return nullptr;
                }
                out["id"] = *origin->id;
            }
            return out;
        }
    }
    std::string bundle, name;
    if (context_.assets && context_.assets->assetName(*target, bundle, name)) {
        Json out{{"asset", name}};
        if (!bundle.empty()) out["bundle"] = bundle;
        return out;
    }
    diagnostics_.error(pointer, "cannot save a reference to " + describeObject(*target) +
                                    ": it is outside the saved content and was not read from a content file or bundle");
    return nullptr;
}

// Keeps out types that ContentReader would refuse: it creates objects through the same registry
// and checks that components and data types are in their own places.
bool Writer::checkRegistered(const Object& object, TypeKind kind, const std::string& pointer) {
    const TypeInfo* info = TypeRegistry::find(object.typeName());
    if (!info) {
        diagnostics_.error(pointer, "type '" + object.typeName() + "' is not registered; the file could not be read back");
        return false;
    }
    if (info->kind != kind) {
        diagnostics_.error(pointer, std::string("'").append(object.typeName()) + "' is registered as a " +
                                        (info->kind == TypeKind::Component ? "component" : "data") + " type and cannot be saved here");
        return false;
    }
    return true;
}

Json Writer::fieldsOf(Object& object, const std::string& pointer) {
    JsonWriter writer(pointer, diagnostics_, this);
    object.fields(writer);
    return writer.take();
}

Json Writer::writeDataObject(Object& object, std::int64_t id, const std::string& pointer) {
    Json out{{"id", id}, {"type", object.typeName()}};
    if (!object.name().empty()) out["name"] = object.name();
    if (checkRegistered(object, TypeKind::Asset, jsonPointer(pointer, "type"))) out["fields"] = fieldsOf(object, jsonPointer(pointer, "fields"));
    return out;
}

Json Writer::writeSceneObject(SceneObject& object, const std::string& pointer) {
    Json out = Json::object();
    if (auto id = ids_.find(&object); id != ids_.end()) out["id"] = id->second;
    out["name"] = object.name();
    out["active"] = object.activeSelf();
    out["layer"] = object.layer();
    // No registry check is made here, since the reader fills the Transform that each scene object
    // already has and does not create one by type.
    out["transform"] = fieldsOf(object.transform(), jsonPointer(pointer, "transform"));

    Json components = Json::array();
    for (const auto& c : object.components()) {
        if (!c->alive() || c.get() == &object.transform()) continue;
        // The index is the position in the output, not in object.components(). If the Transform
        // and a dead component come first, the next live one is still entry 0, and error pointers
        // match the written document. Children below are numbered the same way.
        const std::string cPointer = jsonPointer(jsonPointer(pointer, "components"), components.size());
        Json entry = Json::object();
        if (auto id = ids_.find(c.get()); id != ids_.end()) entry["id"] = id->second;
        entry["type"] = c->typeName();
        entry["enabled"] = c->enabled();
        if (checkRegistered(*c, TypeKind::Component, jsonPointer(cPointer, "type"))) entry["fields"] = fieldsOf(*c, jsonPointer(cPointer, "fields"));
        components.push_back(std::move(entry));
    }
    if (!components.empty()) out["components"] = std::move(components);

    Json children = Json::array();
    for (const auto& child : object.children()) {
        if (!child->alive()) continue;
        children.push_back(writeSceneObject(*child, jsonPointer(jsonPointer(pointer, "children"), children.size())));
    }
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

// The order of steps matters: index() fills the hierarchy that collect() walks, and
// assignHierarchyIds() needs the final number of data objects. Null or dead roots are skipped,
// which for a prefab leaves nothing to write and is an error.
std::string Writer::writeFile(const ContentToWrite& content) {
    if (content.kind == ContentFile::Kind::Prefab && content.roots.size() != 1) {
        diagnostics_.error({}, "a prefab holds exactly one root, not " + std::to_string(content.roots.size()));
        return {};
    }
    if (content.kind == ContentFile::Kind::Data && !content.roots.empty()) {
        diagnostics_.error({}, "a data file holds no scene objects");
        return {};
    }
    for (SceneObject* root : content.roots) {
        if (!root || !root->alive()) continue;
        roots_.push_back(root);
        index(*root);
    }
    if (content.kind == ContentFile::Kind::Prefab && roots_.empty()) {
        diagnostics_.error({}, "the prefab's root was destroyed");
        return {};
    }
    for (Object* o : content.objects) {
        // Null entries and repeats are dropped, so the remaining listed objects get ids 1, 2, 3 in
        // the order given, ahead of the ones collect() finds.
        if (!o || ids_.count(o)) continue;
        data_.push_back(o);
        ids_[o] = static_cast<std::int64_t>(data_.size());
    }
    collect();
    assignHierarchyIds();

    Json document = Json::object();
    if (!data_.empty()) {
        Json objects = Json::array();
        for (std::size_t i = 0; i < data_.size(); ++i)
            objects.push_back(writeDataObject(*data_[i], ids_[data_[i]], jsonPointer("/objects", i)));
        document["objects"] = std::move(objects);
    }
    if (content.kind == ContentFile::Kind::Prefab) {
        document["root"] = writeSceneObject(*roots_.front(), "/root");
    } else if (content.kind == ContentFile::Kind::Scene) {
        Json roots = Json::array();
        for (SceneObject* root : roots_) roots.push_back(writeSceneObject(*root, jsonPointer("/roots", roots.size())));
        document["roots"] = std::move(roots);
    }
    if (diagnostics_.failed()) return {};
    return formatJson(document);
}

}  // namespace

std::string writeContent(const ContentToWrite& content, const ContentContext& context, Diagnostics& diagnostics) {
    Writer writer(context, diagnostics);
    return writer.writeFile(content);
}

}  // namespace Platform
