/*
 * Lists a version record's four numbers for serialization and derives a hash and a name from them.
 */
#include "showroom/controller/VersionAsset.h"

#include "platform/serialize/FieldVisitor.h"

namespace Controller {

void VersionAsset::fields(Platform::FieldVisitor& v) {
    Platform::field(v, "year", year);
    Platform::field(v, "month", month);
    Platform::field(v, "day", day);
    Platform::field(v, "version", version);
}

Platform::Hash128 VersionAsset::getVersionHash() const {
    // Each operand is widened to 64 bits before the shift, because shifting a 32-bit value by 32
    // is undefined.
    return {std::uint64_t{year} | std::uint64_t{month} << 32, std::uint64_t{day} | std::uint64_t{version} << 32};
}

std::string VersionAsset::getVersionName() const {
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + "-" + std::to_string(version);
}

}  // namespace Controller
