// The motion sub-components' test fixture: a network carrying the members' names (see
// MotionSubWorld.h), its reader and a character for one member's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Title/Game/Character/Motion/MotionSubWorld.h"

namespace MotionSubTestSupport {

// A network, its reader and a character for one member's tests.
class MotionSubTest : public ::testing::Test {
protected:
    explicit MotionSubTest(const NetworkOptions& options = {}) : world(options) {}
    void SetUp() override {
        motion = world.Make();
        ASSERT_NE(motion, nullptr);
        net = std::make_unique<NetworkReader>(motion.get());
    }

    SubWorld world;
    std::unique_ptr<MorphemeMotionCtrl> motion;
    std::unique_ptr<NetworkReader> net;
    SubCharacter chr;
};

}  // namespace MotionSubTestSupport
