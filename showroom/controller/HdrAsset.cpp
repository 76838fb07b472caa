/*
 * Adds a version record and two vectors to the base lighting fields, and answers version queries
 * from that record.
 */
#include "showroom/controller/HdrAsset.h"

#include "platform/serialize/FieldVisitor.h"

namespace Controller {

void HdrAsset::fields(Platform::FieldVisitor& v) {
    LightingAsset::fields(v);
    using Platform::field;
    field(v, "versionAsset", versionAsset);
    field(v, "bentPoints", bentPoints);
    field(v, "bentFactor", bentFactor);
}

// The null test also covers an object whose fields have not been read yet.
Platform::Hash128 HdrAsset::getVersionHash() const { return versionAsset ? versionAsset->getVersionHash() : Platform::Hash128{}; }

std::string HdrAsset::getVersionName() const { return versionAsset ? versionAsset->getVersionName() : std::string(); }

}  // namespace Controller
