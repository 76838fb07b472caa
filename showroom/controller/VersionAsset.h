#pragma once
// The version record of a car model or a lighting set: its build date and the build number within the
// day. Two records are the same version exactly when all four numbers are equal.

#include <cstdint>
#include <string>

#include "showroom/controller/IVersion.h"
#include "platform/core/Object.h"

namespace Controller {

class VersionAsset final : public Platform::Object, public IVersion {
public:
    std::string typeName() const override { return "VersionAsset"; }
    void fields(Platform::FieldVisitor& v) override;

    // Low 64 bits: year + month x 2^32; high 64 bits: day + version x 2^32.
    Platform::Hash128 getVersionHash() const override;
    // "{0}-{1}-{2}-{3}" with year, month, day and version in plain decimal, e.g. "2024-3-7-2".
    std::string getVersionName() const override;
    // The record's text form: its name.
    std::string toString() const { return getVersionName(); }

    std::uint32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t version = 0;
};

}  // namespace Controller
