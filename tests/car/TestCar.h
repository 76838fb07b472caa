#pragma once
// The test car loaded from its fixture prefab and instantiated into a scene with the Dispatcher, while
// a car pipeline settings asset is the active pipeline settings (the ceiling fade writes its masks).
// Frames are stepped by hand, 0.125 s each, so that tween progress adds up exactly.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CarContent.h"
#include "DispatcherFrames.h"
#include "LiveFrames.h"
#include "LogCapture.h"
#include "RuntimeTest.h"
#include "TestPipeline.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "platform/render/RenderPipelineManager.h"
#include "showroom/controller/CarController.h"
#include "platform/core/Conventions.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/Prefab.h"

namespace CarTest {

constexpr float frameTime = 0.125f;

class TestCar : public TestSupport::RuntimeTest {
protected:
    void SetUp() override {
        frames = std::make_unique<TestSupport::DispatcherFrames>(frameTime);
        pipelineAsset = std::make_shared<CarRP::CarPipelineAsset>();
        Platform::RenderPipelineManager::setActiveAsset(pipelineAsset);
        TestSupport::LogCapture log;
        prefab = content.load<Platform::Prefab>("cars/test_car.json");
        ASSERT_TRUE(prefab);
        root = frames->scene().instantiate(prefab->root());
        ASSERT_TRUE(root);
        // The fixture is complete: nothing in it is missing, doubled or refused.
        EXPECT_EQ(log.warnings(), std::vector<std::string>{});
        EXPECT_EQ(log.errors(), std::vector<std::string>{});
        car = root->getComponent<Controller::CarController>();
        ASSERT_TRUE(car);
    }
    void TearDown() override {
        if (root) frames->scene().destroy(root);
        frames.reset();
        RuntimeTest::TearDown();
    }

    // An object of the instantiated car by its path below the root ("DoorLF/WindowLF").
    Platform::SceneObject& object(const std::string& path) {
        Platform::SceneObject* o = root->find(path);
        EXPECT_TRUE(o) << path;
        return o ? *o : *root;
    }
    Platform::Transform& at(const std::string& path) { return object(path).transform(); }
    Platform::MeshRenderer& renderer(const std::string& path) {
        auto* r = object(path).getComponent<Platform::MeshRenderer>();
        EXPECT_TRUE(r) << path;
        return *r;
    }
    // Names of the renderer's materials, in order.
    std::vector<std::string> materialNames(const std::string& path) {
        std::vector<std::string> names;
        for (const auto& m : renderer(path).sharedMaterials()) names.push_back(m ? m->name() : "");
        return names;
    }

    void settle() { CarTest::settle(*frames); }
    void expectRequest(float seconds) { CarTest::expectRequest(*frames, seconds); }
    void expectNoRequest() { CarTest::expectNoRequest(*frames); }

    CarContent content;
    std::unique_ptr<TestSupport::DispatcherFrames> frames;
    std::shared_ptr<CarRP::CarPipelineAsset> pipelineAsset;
    std::shared_ptr<Platform::Prefab> prefab;
    Platform::SceneObject* root = nullptr;
    Controller::CarController* car = nullptr;
};

// True when the transform's local rotation is the given Euler rotation (degrees, Z then X then Y).
inline testing::AssertionResult rotationIs(const Platform::Transform& t, const glm::vec3& degrees) {
    const glm::quat expected = Platform::eulerToQuat(degrees);
    const float d = std::abs(glm::dot(t.localRotation(), expected));
    if (d > 1.0f - 1e-6f) return testing::AssertionSuccess();
    const glm::vec3 actual = Platform::quatToEuler(t.localRotation());
    return testing::AssertionFailure() << t.sceneObject()->name() << " turned to (" << actual.x << ", " << actual.y << ", "
                                       << actual.z << "), expected (" << degrees.x << ", " << degrees.y << ", " << degrees.z
                                       << ")";
}

inline testing::AssertionResult positionIs(const Platform::Transform& t, const glm::vec3& p) {
    const glm::vec3& a = t.localPosition();
    if (glm::all(glm::lessThan(glm::abs(a - p), glm::vec3(1e-5f)))) return testing::AssertionSuccess();
    return testing::AssertionFailure() << t.sceneObject()->name() << " at (" << a.x << ", " << a.y << ", " << a.z
                                       << "), expected (" << p.x << ", " << p.y << ", " << p.z << ")";
}

}  // namespace CarTest
