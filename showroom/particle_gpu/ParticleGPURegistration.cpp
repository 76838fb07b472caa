/*
 * Lists the serialized fields of the particle types and makes the concrete types known to the
 * TypeRegistry. Each fields function hands its members to the visitor under fixed names, and the
 * same list serves visitors that read the members and those that write them. Derived types that
 * extend a list call the base version first, so shared fields come before their own. Integer pairs
 * take a detour through float vectors, which is the one place where the direction of the visit
 * matters.
 */
#include "showroom/particle_gpu/ParticleGPURegistration.h"

#include "platform/serialize/FieldVisitor.h"
#include "platform/serialize/TypeRegistry.h"
#include "showroom/particle_gpu/DataCameraRender.h"
#include "showroom/particle_gpu/DataCollections.h"
#include "showroom/particle_gpu/DataMeshPoints.h"
#include "showroom/particle_gpu/Renders.h"
#include "showroom/particle_gpu/Variables.h"
#include "showroom/particle_gpu/basic/DataParticle.h"
#include "showroom/particle_gpu/basic/ExtendBounds.h"
#include "showroom/particle_gpu/basic/ExtendEmitAll.h"
#include "showroom/particle_gpu/basic/ExtendEmitByTime.h"
#include "showroom/particle_gpu/basic/ExtendFillGridXZ.h"
#include "showroom/particle_gpu/basic/ExtendHistory.h"
#include "showroom/particle_gpu/basic/ParticleBasic.h"
#include "showroom/x_input/BoundsField.h"

namespace ParticleGPU {
namespace {

using Platform::field;
using Platform::FieldVisitor;

// Integer pairs travel as two-number lists.
void intPair(FieldVisitor& v, std::string_view name, glm::ivec2& value) {
    // The visitor works on a float copy, so the result has to be copied back. Floats hold whole
    // numbers exactly up to 16777216; larger ones may be rounded, and a fraction is cut towards
    // zero.
    glm::vec2 f(value);
    field(v, name, f);
    if (v.writes()) value = glm::ivec2(f);
}

void intPairs(FieldVisitor& v, std::string_view name, std::vector<glm::ivec2>& values) {
    std::vector<glm::vec2> f(values.begin(), values.end());
    field(v, name, f);
    // The whole list is replaced, so its length follows the visited data: three stored pairs
    // replaced by one leave one. A visitor that does not write leaves the original untouched.
    if (v.writes()) values.assign(f.begin(), f.end());
}

}  // namespace

void AParticle::fields(FieldVisitor& v) {
    // The string, not the member, is the name the visitor gets, so renaming a member leaves the
    // data format alone while changing a string does not.
    field(v, "datas", datas);
    field(v, "extends", extends);
    field(v, "renders", renders);
    field(v, "num", num);
    field(v, "num2D", num2D);
    field(v, "computeMode", computeMode);
    field(v, "isResetChannelsOnPlay", isResetChannelsOnPlay);
    field(v, "isProcessPerCamera", isProcessPerCamera);
    field(v, "step", step);
    field(v, "passEmit", passEmit);
    field(v, "passUpdate", passUpdate);
    field(v, "particleDependencies", particleDependencies);
    field(v, "reference", reference);
}

void Basic::ParticleChannelRT::fields(FieldVisitor& v) {
    field(v, "format", format);
    field(v, "readable", readable);
    field(v, "writable", writable);
}

void Basic::ParticleBasic::fields(FieldVisitor& v) {
    // Without this call the system would lose its datas, extends, renders and the other shared
    // settings; only shader and channelRTs belong to this type.
    AParticle::fields(v);
    field(v, "shader", shader);
    field(v, "channelRTs", channelRTs);
}

// Also visited by ExtendEmitByTime, which adds its rate and delay after it.
void Basic::AExtendEmit::fields(FieldVisitor& v) { field(v, "_state", _state); }

void Basic::ExtendEmitByTime::fields(FieldVisitor& v) {
    AExtendEmit::fields(v);
    field(v, "rateNum", rateNum);
    field(v, "startDelay", startDelay);
}

void Basic::ExtendHistory::fields(FieldVisitor& v) {
    field(v, "num", num);
    // Goes through the float pair list because the channel indices are integer pairs.
    intPairs(v, "indexChannels", indexChannels);
    field(v, "step", step);
}

void Basic::ExtendFillGridXZ::fields(FieldVisitor& v) {
    field(v, "render", render);
    field(v, "floorY", floorY);
    field(v, "extendStep", extendStep);
    field(v, "extendFov", extendFov);
    field(v, "cellSize", cellSize);
    field(v, "depthClip", depthClip);
}

// Bounds go through the shared helper of XInput, which receives the field name as well.
void Basic::ExtendBounds::fields(FieldVisitor& v) { XInput::boundsField(v, "bounds", bounds); }

void Basic::DataParticle::fields(FieldVisitor& v) {
    field(v, "key", key);
    field(v, "particleEx", particleEx);
}

void DataVariables::fields(FieldVisitor& v) { field(v, "_variables", _variables); }
void DataTextures::fields(FieldVisitor& v) { field(v, "_textures", _textures); }
// Uses the same two names as DataVariables and DataTextures, so a list keeps its name when it
// moves from one of those types to this one.
void DataCollection::fields(FieldVisitor& v) {
    field(v, "_variables", _variables);
    field(v, "_textures", _textures);
}

void TextureDataChannel::fields(FieldVisitor& v) {
    field(v, "format", format);
    field(v, "texture", texture);
}

// DataMeshPoints has no list of its own and uses this one unchanged; DataMeshesPoints extends it
// with nums.
void ADataMeshPoints::fields(FieldVisitor& v) {
    field(v, "key", key);
    field(v, "channels", channels);
}

void DataMeshesPoints::fields(FieldVisitor& v) {
    ADataMeshPoints::fields(v);
    field(v, "nums", nums);
}

void DataSkinnedAnim::fields(FieldVisitor& v) {
    field(v, "key", key);
    field(v, "texture", texture);
    field(v, "numBone", numBone);
    field(v, "numFrame", numFrame);
    // Each clip is one integer pair, so the list takes the float route of intPairs.
    intPairs(v, "clipFrames", clipFrames);
}

// Here the bone data is a plain list of floats, where DataSkinnedAnim refers to a texture.
void DataSkinnedAnimCPU::fields(FieldVisitor& v) {
    field(v, "numBone", numBone);
    field(v, "numFrame", numFrame);
    field(v, "data", data);
}

void DataCameraRender::fields(FieldVisitor& v) {
    field(v, "key", key);
    field(v, "valueUpdateType", valueUpdateType);
    // An integer pair, unlike the vectors further down, so it needs intPair and its copy back.
    intPair(v, "size", size);
    field(v, "depth", depth);
    field(v, "cullingMask", cullingMask);
    field(v, "format", format);
    field(v, "position", position);
    field(v, "rotation", rotation);
    field(v, "scale", scale);
    field(v, "filterMode", filterMode);
    field(v, "wrapMode", wrapMode);
    field(v, "autoRender", autoRender);
}

// The common head of the six variable types below; a field added here appears in all of them.
void AVariable::fields(FieldVisitor& v) {
    field(v, "state", state);
    field(v, "key", key);
    field(v, "valueUpdateType", valueUpdateType);
}

void VariableSingle::fields(FieldVisitor& v) {
    AVariable::fields(v);
    field(v, "_format", _format);
    field(v, "_value", _value);
}

void VariableArray::fields(FieldVisitor& v) {
    AVariable::fields(v);
    field(v, "_format", _format);
    field(v, "_value", _value);
}

void VariableColor::fields(FieldVisitor& v) {
    AVariable::fields(v);
    field(v, "_value", _value);
}

void VariableMatrix::fields(FieldVisitor& v) {
    AVariable::fields(v);
    field(v, "_value", _value);
    // Visited beside the value, so the matrix and its half setting travel together.
    field(v, "_isHalf", _isHalf);
}

void VariableIndexFramePeriod::fields(FieldVisitor& v) {
    AVariable::fields(v);
    field(v, "period", period);
}

void VariableTimePeriod::fields(FieldVisitor& v) {
    AVariable::fields(v);
    field(v, "period", period);
}

// Textures share only state and key; unlike AVariable there is no valueUpdateType in this list.
void ATexture::fields(FieldVisitor& v) {
    field(v, "state", state);
    field(v, "key", key);
}

void TextureRaw::fields(FieldVisitor& v) {
    ATexture::fields(v);
    field(v, "_texture", _texture);
}

// The common head of the three renderers below, which then add only what selects their geometry.
void ARender::fields(FieldVisitor& v) {
    field(v, "layer", layer);
    field(v, "enable", enable);
    field(v, "mat", mat);
    // The default field call is replaced by intPair because the instance range is an integer pair.
    intPair(v, "rangeInstance", rangeInstance);
    field(v, "shadowCastingMode", shadowCastingMode);
    field(v, "receiveShadows", receiveShadows);
}

void RenderDirectMesh::fields(FieldVisitor& v) {
    ARender::fields(v);
    field(v, "_mesh", _mesh);
    field(v, "_submeshIndex", _submeshIndex);
}

void RenderDirectMeshDynamic::fields(FieldVisitor& v) {
    ARender::fields(v);
    // Type and num are the two arguments that MeshMgr::GetMeshDynamic takes, so content stores
    // these instead of a mesh.
    field(v, "meshDynamicType", meshDynamicType);
    field(v, "num", num);
}

void RenderDirectProcedural::fields(FieldVisitor& v) {
    ARender::fields(v);
    field(v, "topology", topology);
    field(v, "vertexCount", vertexCount);
}

// A new concrete type needs a line here before content can name it. Shared bases such as
// AParticle, AVariable and ARender are left out, since content names only their derived types.
void registerParticleGPUTypes() {
    using Platform::TypeRegistry;
    TypeRegistry::add<Basic::ParticleBasic>("ParticleBasic");
    TypeRegistry::add<ParticleReference>("ParticleReference");
    TypeRegistry::add<Basic::ExtendEmitAll>("ExtendEmitAll");
    TypeRegistry::add<Basic::ExtendEmitByTime>("ExtendEmitByTime");
    TypeRegistry::add<Basic::ExtendHistory>("ExtendHistory");
    TypeRegistry::add<Basic::ExtendFillGridXZ>("ExtendFillGridXZ");
    TypeRegistry::add<Basic::ExtendBounds>("ExtendBounds");
    TypeRegistry::add<Basic::DataParticle>("DataParticle");
    TypeRegistry::add<DataVariables>("DataVariables");
    TypeRegistry::add<DataTextures>("DataTextures");
    TypeRegistry::add<DataCollection>("DataCollection");
    TypeRegistry::add<DataIncludes>("DataIncludes");
    // For the data types of DataMeshPoints.h this string equals what typeName() returns; keep the
    // two in step when renaming.
    TypeRegistry::add<DataMeshPoints>("DataMeshPoints");
    TypeRegistry::add<DataMeshesPoints>("DataMeshesPoints");
    TypeRegistry::add<DataSkinnedAnim>("DataSkinnedAnim");
    TypeRegistry::add<DataSkinnedAnimCPU>("DataSkinnedAnimCPU");
    TypeRegistry::add<DataCameraRender>("DataCameraRender");
    TypeRegistry::add<VariableSingle>("VariableSingle");
    TypeRegistry::add<VariableArray>("VariableArray");
    TypeRegistry::add<VariableColor>("VariableColor");
    TypeRegistry::add<VariableMatrix>("VariableMatrix");
    TypeRegistry::add<VariableIndexFramePeriod>("VariableIndexFramePeriod");
    TypeRegistry::add<VariableTimePeriod>("VariableTimePeriod");
    TypeRegistry::add<TextureRaw>("TextureRaw");
    TypeRegistry::add<RenderDirectMesh>("RenderDirectMesh");
    TypeRegistry::add<RenderDirectMeshDynamic>("RenderDirectMeshDynamic");
    TypeRegistry::add<RenderDirectProcedural>("RenderDirectProcedural");
}

}  // namespace ParticleGPU
