/*
 * Turns each shader property name into an integer identifier once, during static initialization,
 * so that later code can use the stored number instead of the text. Single names are interned
 * directly, and numbered families go through one helper that fills an array. Because this happens
 * before main, static initializers in other source files must not rely on these values: the order
 * between files is not fixed, and they could still read zero.
 */
#include "showroom/particle_gpu/Property.h"

#include <string>

#include "platform/core/PropertyId.h"

namespace ParticleGPU {
namespace {

using Platform::PropertyId;

template <std::size_t N>
std::array<int, N> numbered(const std::string& prefix) {
    std::array<int, N> ids{};
    // The array index equals the number at the end of the name: numbered<3>("dataHistoryBuffer")
    // puts the identifier of "dataHistoryBuffer2" at index 2.
    for (std::size_t i = 0; i < N; ++i) ids[i] = PropertyId::of(prefix + std::to_string(i));
    return ids;
}

}  // namespace

const int Property::time = PropertyId::of("time");
const int Property::deltaTime = PropertyId::of("deltaTime");
const int Property::indexFrame = PropertyId::of("indexFrame");
const int Property::numParticle = PropertyId::of("numParticle");
const int Property::numParticleBuffer = PropertyId::of("numParticleBuffer");
const int Property::processRange = PropertyId::of("processRange");
const int Property::instOffset = PropertyId::of("instOffset");
const int Property::wParticleRT = PropertyId::of("wParticleRT");
// The count given to numbered must match the declared array size, otherwise the line does not
// compile.
const std::array<int, 8> Property::ParticleBufferRT = numbered<8>("ParticleBufferRT");
const std::array<int, 8> Property::ParticleExBufferRT = numbered<8>("ParticleExBufferRT");
const std::array<int, 3> Property::dataHistoryBuffer = numbered<3>("dataHistoryBuffer");
const int Property::startID = PropertyId::of("startID");
const int Property::endID = PropertyId::of("endID");
const int Property::indexHistoryDst = PropertyId::of("indexHistoryDst");
const int Property::numHistory = PropertyId::of("numHistory");
const int Property::ratioStepHistory = PropertyId::of("ratioStepHistory");
const int Property::stepHistory = PropertyId::of("stepHistory");
// These names have to match the shader declarations letter by letter, since the text is what gets
// interned.
const int Property::rtSizeParam = PropertyId::of("rtSizeParam");
const int Property::segmentParam0 = PropertyId::of("segmentParam0");
const int Property::segmentParam1 = PropertyId::of("segmentParam1");
const int Property::rtParam0 = PropertyId::of("rtParam0");
const int Property::rtParam1 = PropertyId::of("rtParam1");
const int Property::size = PropertyId::of("size");
const int Property::gridParam = PropertyId::of("gridParam");
const int Property::rtParam = PropertyId::of("rtParam");
const int Property::rtGrid0 = PropertyId::of("rtGrid0");
const int Property::rtGrid1 = PropertyId::of("rtGrid1");
const int Property::rtGridVelocity = PropertyId::of("rtGridVelocity");

}  // namespace ParticleGPU
