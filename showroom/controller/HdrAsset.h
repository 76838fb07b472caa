#pragma once
// The lighting set as a lighting bundle carries it: a LightingAsset with its version record, which the
// loader compares with the version it expects. bentPoints and bentFactor are carried for the authoring
// tools only. Main thread only.

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "showroom/controller/IVersion.h"
#include "showroom/controller/LightingAsset.h"
#include "showroom/controller/VersionAsset.h"

namespace Controller {

class HdrAsset final : public LightingAsset, public IVersion {
public:
    std::string typeName() const override { return "HdrAsset"; }
    void fields(Platform::FieldVisitor& v) override;

    // Those of versionAsset; the zero hash and an empty name without one.
    Platform::Hash128 getVersionHash() const override;
    std::string getVersionName() const override;

    glm::vec4 bentPoints{0.0f};
    glm::vec4 bentFactor{0.0f};

private:
    std::shared_ptr<VersionAsset> versionAsset;
};

}  // namespace Controller
