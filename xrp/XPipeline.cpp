/*
 * Defines the pipeline's shared statics with their starting values: white light from straight
 * above, black ambient, clock at zero.
 */
#include "xrp/XPipeline.h"

namespace XRP {

Multicast<Platform::Camera*> XPipeline::onResize;
float XPipeline::time = 0.0f;
float XPipeline::timeDelta = 0.0f;
glm::vec3 XPipeline::_WorldSpaceLightPos0{0.0f, 1.0f, 0.0f};
Platform::Color XPipeline::_LightColor0{1.0f, 1.0f, 1.0f, 1.0f};
Platform::Color XPipeline::_AmbientColor{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace XRP
