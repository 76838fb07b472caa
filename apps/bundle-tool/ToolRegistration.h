#pragma once
// Registers the content types that car and lighting bundles use, so that the tool can read them back.

namespace BundleTool {

void registerToolTypes();

}  // namespace BundleTool
