#pragma once
// Loads the test car's content: the fixture folder read through a content library whose bundle
// assets are the test car's materials (CarAssets). Registers the types the fixture uses.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CarAssets.h"
#include "showroom/controller/ControllerRegistration.h"
#include "platform/serialize/ContentLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/CoreRegistration.h"
#include "platform/serialize/TypeRegistry.h"

namespace CarTest {

class CarContent {
public:
    CarContent() : library_(CAR_FIXTURES, &assets_.bundle()) {
        Platform::registerCoreTypes();
        Controller::registerControllerTypes();
    }

    template <class T>
    std::shared_ptr<T> load(const std::string& file) {
        std::string error;
        auto object = library_.loadAs<T>(file, &error);
        EXPECT_TRUE(object) << error;
        return object;
    }

    CarAssets& assets() { return assets_; }
    Platform::Material& mat(const std::string& name) { return assets_.mat(name); }
    Platform::ContentLibrary& library() { return library_; }

private:
    CarAssets assets_;
    Platform::ContentLibrary library_;
};

}  // namespace CarTest
