/*
 * Checks that instance() returns the component created last, with a separate slot per type, and
 * that it reads as null as soon as that component is destroyed, even if an older one is still
 * there.
 */
#include "showroom/tools/ASingleton.h"

#include <gtest/gtest.h>

#include "platform/core/Scene.h"

namespace {

// Passing the struct itself as the template argument gives Camera and Light different base
// classes, hence separate slots.
struct Camera : Tools::ASingleton<Camera> {};
struct Light : Tools::ASingleton<Light> {};

TEST(ASingleton, PublishesTheLastCreatedInstancePerType) {
    Platform::Scene scene;
    EXPECT_EQ(Light::instance(), nullptr) << "none before any was created";

    auto* first = scene.createObject("first")->addComponent<Camera>();
    EXPECT_EQ(Camera::instance(), first);
    auto* second = scene.createObject("second")->addComponent<Camera>();
    EXPECT_EQ(Camera::instance(), second) << "the last one wins, not the first";
    EXPECT_EQ(Light::instance(), nullptr) << "one slot per type";

    auto* light = scene.createObject("light")->addComponent<Light>();
    EXPECT_EQ(Light::instance(), light);
    EXPECT_EQ(Camera::instance(), second);
}

TEST(ASingleton, ReadsAsNoneOnceTheStoredInstanceIsDestroyed) {
    Platform::Scene scene;
    auto* first = scene.createObject("first")->addComponent<Camera>();
    auto* second = scene.createObject("second")->addComponent<Camera>();
    // The first check comes before flushDestroyed(): the slot must read as null while the
    // destruction is still pending.
    scene.destroy(second);
    EXPECT_EQ(Camera::instance(), nullptr) << "never a dangling instance, and no fall back to an earlier one";
    scene.flushDestroyed();
    EXPECT_EQ(Camera::instance(), nullptr);
    scene.destroy(first);
    EXPECT_EQ(Camera::instance(), nullptr);
}

}  // namespace
