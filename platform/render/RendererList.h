#pragma once
// Renderer lists: which visible objects a draw call of the pipeline takes and in which order. A list is
// described by drawing settings (shader pass tags, sorting, an optional override material) and
// filtering settings (queue range, object-layer mask, rendering-layer mask), and resolved against a
// culling result into the ordered draws, once, when it is created.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/CullingResults.h"

namespace Platform {

class Material;

// Inclusive range of render queues.
struct RenderQueueRange {
    int lowerBound = 0;
    int upperBound = 5000;

    static constexpr RenderQueueRange all() { return {0, 5000}; }
    // 0–2500.
    static constexpr RenderQueueRange opaque() { return {0, 2500}; }
    // 2501–5000.
    static constexpr RenderQueueRange transparent() { return {2501, 5000}; }
    bool contains(int queue) const { return queue >= lowerBound && queue <= upperBound; }
};

// Sort keys, applied in this order: render queue, then distance, then shader state. CommonOpaque sorts
// front to back with distances quantised into buckets, grouping equal shader state inside a bucket;
// CommonTransparent sorts back to front exactly. Without distance flags the culling order is kept.
enum SortingCriteria : std::uint32_t {
    SortNone = 0,
    SortRenderQueue = 1,
    SortQuantizedFrontToBack = 2,
    SortBackToFront = 4,
    SortOptimizeStateChanges = 8,
    SortCommonOpaque = SortRenderQueue | SortQuantizedFrontToBack | SortOptimizeStateChanges,
    SortCommonTransparent = SortRenderQueue | SortBackToFront | SortOptimizeStateChanges,
};

struct DrawingSettings {
    // Objects are drawn through the passes whose LightMode is one of these, one draw per matching tag.
    std::vector<std::string> shaderPassNames{"ForwardBase"};
    std::uint32_t sorting = SortCommonOpaque;
    // Drawn with this material's pass instead of their own; selection still uses their own material.
    std::shared_ptr<Material> overrideMaterial;
    int overrideMaterialPassIndex = 0;

    DrawingSettings() = default;
    DrawingSettings(std::string passName, std::uint32_t sortingCriteria)
        : shaderPassNames{std::move(passName)}, sorting(sortingCriteria) {}
};

struct FilteringSettings {
    RenderQueueRange renderQueueRange = RenderQueueRange::all();
    // Bit n: objects on layer n.
    std::uint32_t layerMask = ~0u;
    // Objects whose rendering-layer mask shares a bit with this one.
    std::uint32_t renderingLayerMask = ~0u;
    // Kept for callers; no object carries motion vectors.
    bool excludeMotionVectorObjects = false;

    FilteringSettings() = default;
    explicit FilteringSettings(RenderQueueRange range, std::uint32_t layers = ~0u, std::uint32_t renderingLayers = ~0u)
        : renderQueueRange(range), layerMask(layers), renderingLayerMask(renderingLayers) {}
};

class RendererList {
public:
    struct Item {
        std::uint32_t object = 0;  // index into the culling result's objects
        int submesh = 0;
        std::shared_ptr<Material> material;
        int pass = 0;
        int queue = 0;
        float distance = 0.0f;  // along the camera's forward axis
    };

    RendererList() = default;
    static RendererList create(const CullingResults& culling, const DrawingSettings& drawing, const FilteringSettings& filtering);

    const std::vector<Item>& items() const { return items_; }
    const VisibleObject& object(const Item& item) const { return (*objects_)[item.object]; }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }

private:
    std::shared_ptr<const std::vector<VisibleObject>> objects_;
    std::vector<Item> items_;
};

}  // namespace Platform
