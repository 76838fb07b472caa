/*
 * Resolves a culling result into an ordered list of draws. create() filters each visible object by
 * layer and queue, expands it into one item per material slot and matching pass tag, then sorts
 * the items by the requested criteria. Items refer to objects by index, so the list shares
 * ownership of the culled object vector, which has to be non-null.
 */
#include "platform/render/RendererList.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Platform {
namespace {

// Eight buckets per doubling of the distance: near objects are told apart finely, far ones coarsely.
int distanceBucket(float distance) { return static_cast<int>(std::floor(std::log2(std::max(distance, 1e-3f)) * 8.0f)); }

}  // namespace

RendererList RendererList::create(const CullingResults& culling, const DrawingSettings& drawing, const FilteringSettings& filtering) {
    RendererList list;
    list.objects_ = culling.objects;
    const auto& objects = *culling.objects;
    const glm::vec3 eye = culling.parameters.position;
    const glm::vec3 forward = culling.parameters.forward;
    // An override without a shader or with a pass index out of range does not fall back to the
    // object's own material: its items are skipped and the list ends up empty.
    const bool overriding = drawing.overrideMaterial && drawing.overrideMaterial->shader() &&
                            drawing.overrideMaterialPassIndex >= 0 &&
                            drawing.overrideMaterialPassIndex < drawing.overrideMaterial->passCount();

    for (std::uint32_t i = 0; i < objects.size(); ++i) {
        const auto& o = objects[i];
        if (!(filtering.layerMask & (1u << (o.layer & 31)))) continue;
        if (!(filtering.renderingLayerMask & o.renderingLayerMask)) continue;
        // Depth along the view axis rather than straight-line distance; it is negative when the
        // centre of the bounds lies behind the eye.
        const float distance = glm::dot(o.worldBounds.center - eye, forward);
        const int submeshes = o.mesh ? o.mesh->subMeshCount() : 1;
        // An object bound to one submesh draws just that one, with the material in slot 0;
        // otherwise there is one draw per material.
        const int slots = o.submesh >= 0 ? 1 : static_cast<int>(o.materials.size());
        for (int slot = 0; slot < slots; ++slot) {
            const auto& material = o.materials[slot];
            if (!material || !material->shader()) continue;
            // Surplus materials draw the last submesh again: 2 submeshes with 3 materials give
            // submeshes 0, 1, 1. Submeshes beyond the number of materials are not drawn.
            const int submesh = o.submesh >= 0 ? o.submesh : std::min(slot, std::max(0, submeshes - 1));
            if (o.mesh && submesh >= submeshes) continue;
            // Taken from the object's own material even under an override, so both the range
            // filter and the sort go by the original queue.
            const int queue = material->renderQueue();
            if (!filtering.renderQueueRange.contains(queue)) continue;
            for (const auto& tag : drawing.shaderPassNames) {
                const int pass = material->shader()->findPassByLightMode(tag);
                if (pass < 0) continue;
                Item item;
                item.object = i;
                item.submesh = submesh;
                item.queue = queue;
                item.distance = distance;
                if (drawing.overrideMaterial) {
                    if (!overriding) continue;
                    item.material = drawing.overrideMaterial;
                    item.pass = drawing.overrideMaterialPassIndex;
                } else {
                    item.material = material;
                    item.pass = pass;
                }
                list.items_.push_back(std::move(item));
            }
        }
    }

    const std::uint32_t s = drawing.sorting;
    if (s == SortNone) return list;
    // Uses the material that will really be drawn, so under an override all items share one key.
    auto stateKey = [](const Item& it) {
        return std::pair(it.material->shader()->instanceId(), it.material->instanceId());
    };
    // The sort is stable, so items that tie on the requested keys keep their culling order.
    std::stable_sort(list.items_.begin(), list.items_.end(), [&](const Item& a, const Item& b) {
        if ((s & SortRenderQueue) && a.queue != b.queue) return a.queue < b.queue;
        if (s & SortBackToFront) {
            if (a.distance != b.distance) return a.distance > b.distance;
        } else if (s & SortQuantizedFrontToBack) {
            // Depths 9.6 and 10.3 both fall in bucket 26 and may be grouped by state, while 10.5
            // is in bucket 27 and comes later. Depths of 0.001 or less, negative ones included,
            // share one bucket.
            const int ba = distanceBucket(a.distance), bb = distanceBucket(b.distance);
            if (ba != bb) return ba < bb;
        }
        if (s & SortOptimizeStateChanges) {
            const auto ka = stateKey(a), kb = stateKey(b);
            if (ka != kb) return ka < kb;
            if (a.pass != b.pass) return a.pass < b.pass;
        }
        // Exact depth decides only inside a bucket and after the state keys; tested earlier, it
        // would break up the groups of equal shader and material. Back-to-front wins if both
        // distance flags are set.
        if ((s & SortQuantizedFrontToBack) && !(s & SortBackToFront) && a.distance != b.distance) return a.distance < b.distance;
        return false;
    });
    return list;
}

}  // namespace Platform
