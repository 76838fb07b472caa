#pragma once
// The fade the plain page backdrops share: the backdrop's "ratio" follows the show/hide progress,
// linearly in the dark theme and as p^1.5 in the bright one, and the backdrop is enabled while shown.

#include "platform/render/MeshRenderer.h"
#include "showroom/tools/Anim.h"

namespace Controller::App {

// Start: enables bg when showing begins, disables it when hiding has ended. Update: "ratio" by the theme.
// Returns the progress for Update, else a negative number.
float fadePageBackdrop(Platform::MeshRenderer* bg, const Tools::Anim& anim, bool dark);

}  // namespace Controller::App
