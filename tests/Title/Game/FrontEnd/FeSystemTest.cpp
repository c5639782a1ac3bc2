// What the player's controls ask of the front end: without a game world, or with a manager that
// has no frontend operator, the front end counts as holding the input.
#include "Title/Source/Game/FrontEnd/FeSystem.h"

#include <gtest/gtest.h>

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeSystemTest {

TEST(FeSystem, WithoutAFrontEndOrItsFrontendOperatorTheInputIsHeld) {
    ASSERT_EQ(GetGameWorld(), nullptr);
    EXPECT_TRUE(FeSystem::IsInputCaptured());
    FeManager manager;
    EXPECT_EQ(manager.GetFrontendOperator(), nullptr);
    EXPECT_TRUE(manager.IsInputCaptured());
}

}  // namespace FeSystemTest
