/*
 * Matches the first path segment against the live roots and leaves the rest to SceneObject::find;
 * later roots of the same name are not tried if that fails.
 */
#include "platform/serialize/ContentFile.h"

namespace Platform {

SceneObject* findByPath(const std::vector<SceneObject*>& roots, std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (SceneObject* root : roots) {
        if (root && !root->destroyed() && root->name() == first) return rest.empty() ? root : root->find(rest);
    }
    return nullptr;
}

}  // namespace Platform
