#pragma once
// inspect: what a bundle holds, one line per manifest asset in order (name, type, entry, and what reading
// it gave: mesh sizes, texture sizes, a prefab's objects and components, a version name), then a prefab's
// hierarchy. An asset that fails to read is listed with its error; the answer is then false.

#include <filesystem>
#include <ostream>

namespace BundleTool {

bool inspect(const std::filesystem::path& bundle, std::ostream& out);

}  // namespace BundleTool
