#pragma once
// Reads the JSON text of one content file into objects (see ContentFile.h for the kinds and
// docs/CONTENT.md for the format). All or nothing: when any error is found, nothing survives and the
// returned file is empty. Every error names the file (diagnostics.file(), which is also the path that
// relative file references start from), the JSON pointer and what was expected against what was found.
// Types are made through the TypeRegistry. Main thread, or one thread at a time per context.

#include <string_view>

#include "platform/serialize/ContentContext.h"
#include "platform/serialize/ContentFile.h"
#include "platform/serialize/Diagnostics.h"

namespace Platform {

ContentFile readContent(std::string_view text, const ContentContext& context, Diagnostics& diagnostics);

// The deepest hierarchy a file may hold; deeper ones are refused rather than recursed into.
inline constexpr int kMaxHierarchyDepth = 256;

}  // namespace Platform
