#pragma once
// A thing that carries a version record (a car model, a lighting set): the loader accepts it only when
// its hash equals the hash of the record it expects.

#include <string>

#include "platform/core/Hash128.h"

namespace Controller {

class IVersion {
public:
    virtual ~IVersion() = default;

    virtual Platform::Hash128 getVersionHash() const = 0;
    // "year-month-day-version"; empty when the thing carries no record.
    virtual std::string getVersionName() const = 0;
};

}  // namespace Controller
