// The authored GPU particle systems behind the environment's particle seam, on the recording device:
// the rain and snow modules set the time emitter's rate and the "rateNum" variable, play the system and
// dispose it (with its splashes) after the stop duration; the planet plays the stars and shooting stars
// only at night, fades them through the first renderer's material and sets the shooting stars'
// instance range.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "EnvironmentFixture.h"
#include "platform/render/RenderRegistration.h"
#include "platform/serialize/ContentLibrary.h"
#include "showroom/environment/EnvironmentRegistration.h"
#include "showroom/environment/ParticleSystemGPU.h"
#include "showroom/environment/Property.h"
#include "showroom/particle_gpu/DataCollections.h"
#include "showroom/particle_gpu/Variables.h"
#include "showroom/particle_gpu/basic/ExtendEmitByTime.h"
#include "showroom/particle_gpu/basic/ParticleBasic.h"

namespace EnvironmentTest {
namespace {

using ParticleGPU::State;
using ParticleGPU::Basic::ExtendEmitByTime;
using ParticleGPU::Basic::ParticleBasic;

class ParticleSystemGPUTest : public SkyFixture {
protected:
    void SetUp() override {
        SkyFixture::SetUp();
        Environment::registerEnvironmentTypes();
    }
    // The authored system of `file`, each from a library of its own, plugged into the sky system.
    std::shared_ptr<ParticleBasic> load(const std::string& file) {
        Platform::ContentLibrary library(TestSupport::contentDir());
        std::string error;
        auto system = library.loadAs<ParticleBasic>("assets/particles/" + file, &error);
        EXPECT_TRUE(system) << error;
        return system;
    }
    static std::shared_ptr<Environment::IParticleSystem> seam(const std::shared_ptr<ParticleBasic>& system) {
        return std::make_shared<Environment::ParticleSystemGPU>(system);
    }
};

TEST_F(ParticleSystemGPUTest, PrecipitationSetsTheRateAndPlaysUntilTheStopDuration) {
    struct Case {
        const char* file;
        bool snow;
    };
    for (const Case& c : {Case{"rain.json", false}, Case{"snow.json", true}}) {
        SCOPED_TRACE(c.file);
        auto system = load(c.file);
        ASSERT_TRUE(system);
        // A "rateNum" variable, as a system whose shader emits by it would carry.
        auto rateVariable = std::make_shared<ParticleGPU::VariableSingle>();
        rateVariable->key = "rateNum";
        auto variables = std::make_shared<ParticleGPU::DataVariables>();
        variables->_variables.push_back(rateVariable);
        system->datas.push_back(variables);
        Environment::APrecipitation& module = c.snow ? static_cast<Environment::APrecipitation&>(sky->snow) : sky->rain;
        module.particleSystem = seam(system);
        module.duration = 0.25f;
        show();
        module.setDensity(0.5f);
        frame();
        // 0.5 × 5 = 2.5 and 0.5 × 7 = 3.5: both round to even.
        const int want = c.snow ? 4 : 2;
        EXPECT_EQ(system->getExtend<ExtendEmitByTime>()->rateNum, want);
        EXPECT_FLOAT_EQ(rateVariable->value().x, float(want));
        EXPECT_EQ(system->state(), State::Playing);
        for (const auto& dependency : system->particleDependencies) EXPECT_EQ(dependency->state(), State::Playing) << "the splashes";
        module.setDensity(0.0f);
        frame();
        EXPECT_EQ(system->getExtend<ExtendEmitByTime>()->rateNum, 0);
        EXPECT_EQ(system->state(), State::Playing) << "the drops in the air finish falling";
        for (int i = 0; i < 4; ++i) frame();
        EXPECT_EQ(system->state(), State::None) << "disposed after the stop duration";
        for (const auto& dependency : system->particleDependencies) EXPECT_EQ(dependency->state(), State::None);
        module.setDensity(1.0f);
        frame();
        EXPECT_EQ(system->state(), State::Playing) << "started again from scratch";
        hide();
        EXPECT_EQ(system->state(), State::None) << "hiding disposes";
    }
}

TEST_F(ParticleSystemGPUTest, StarsPlayAndFadeAtNightAndShootingStarsTakeTheirCount) {
    auto starSystem = load("stars.json");
    auto shootingSystem = load("shootingstars.json");
    ASSERT_TRUE(starSystem && shootingSystem);
    sky->planet.star = seam(starSystem);
    sky->planet.shootingStar = seam(shootingSystem);
    sky->planet.seed(7);
    sky->setTime(0.1f);
    show();
    frame();
    EXPECT_EQ(starSystem->state(), State::Playing);
    EXPECT_EQ(shootingSystem->state(), State::Playing);
    const auto ratio = [](const std::shared_ptr<ParticleBasic>& s) { return s->renders[0]->mat->getFloat(Environment::Property::ratio); };
    // The authored night curve falls from 1 at midnight to 0 at noon.
    EXPECT_NEAR(ratio(starSystem), 0.8f, 1e-5f);
    EXPECT_NEAR(ratio(shootingSystem), 0.8f, 1e-5f);
    // The first flight starts after 2 s, lasts 4/3 s; then the next one's count reaches the renderer.
    for (int i = 0; i < 40; ++i) frame();
    const int count = sky->planet.countShootingStars;
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 3);
    EXPECT_EQ(shootingSystem->renders[0]->rangeInstance, glm::ivec2(0, count));
    // Rain clouds the sky: no stars.
    sky->rain.setDensity(0.2f);
    frame();
    frame();
    EXPECT_EQ(starSystem->state(), State::Init);
    EXPECT_EQ(ratio(starSystem), 0.0f);
    sky->rain.setDensity(0.0f);
    sky->setTime(0.5f);
    frame();
    EXPECT_FALSE(starSystem->isPlaying()) << "none at noon";
    EXPECT_FALSE(shootingSystem->isPlaying());
    hide();
    EXPECT_EQ(starSystem->state(), State::None);
    EXPECT_EQ(shootingSystem->state(), State::None);
}

}  // namespace
}  // namespace EnvironmentTest
