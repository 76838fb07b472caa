#pragma once
// A test car for loader and preview tests: a car base that carries a version record, as the car
// controller does, registered as "VersionedTestCar".

#include <memory>
#include <string>

#include "showroom/common/ACarBase.h"
#include "showroom/controller/IVersion.h"
#include "showroom/controller/VersionAsset.h"
#include "platform/serialize/FieldVisitor.h"
#include "platform/serialize/TypeRegistry.h"

namespace TestSupport {

class VersionedTestCar final : public Common::Car::ACarBase, public Controller::IVersion {
public:
    std::string typeName() const override { return "VersionedTestCar"; }
    void fields(Platform::FieldVisitor& v) override {
        ACarBase::fields(v);
        field(v, "versionAsset", versionAsset);
    }
    Platform::Hash128 getVersionHash() const override { return versionAsset ? versionAsset->getVersionHash() : Platform::Hash128{}; }
    std::string getVersionName() const override { return versionAsset ? versionAsset->getVersionName() : std::string(); }
    std::shared_ptr<Controller::VersionAsset> versionAsset;
};

inline void registerVersionedTestCar() { Platform::TypeRegistry::add<VersionedTestCar>("VersionedTestCar"); }

}  // namespace TestSupport
