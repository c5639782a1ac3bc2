// Vignetting: the switch's eased transition, what is recorded, and the strip the replay draws.
#include <gtest/gtest.h>

#include <cstring>

#include "Title/Graphics/Filter/AppFilterTestSupport.h"
#include "Title/Source/Graphics/Filter/AppVignettingFilter.h"

namespace AppVignettingFilterTest {

using namespace AppFilterTestSupport;

// SetActive picks a direction, Update moves a level between 0 and 1 by the time step, and
// MakeCommand eases the tuned values towards the target by that level. Record stores the outcome
// in a command list; the replay sets constants and states from it and draws the strip if its
// programs are there. The first two tests check the level and the command without a device and
// pass null services. The others use a fixture whose Make has to build the programs and the filter
// before anything is recorded.
TEST(Vignetting, SwitchingBackBeforeTheEndReturnsFromWhereTheLevelIs) {
    AppVignettingFilter filter(nullptr, nullptr);
    filter.SetActive(false);  // already off: nothing starts
    EXPECT_FALSE(filter.IsTransitionRunning());

    // A switch or an update, then the level and whether the transition still runs.
    struct Step {
        int on;  // 1 on, 0 off, -1 an update
        // Used only by update rows; a switch row leaves it at 0.
        zk_float32 dt;
        zk_float32 level;
        bool running;
    };
    const Step steps[] = {
        {1, 0, 0.0f, true},        {-1, 0.25f, 0.25f, true},  {-1, 0.25f, 0.5f, true},
        {0, 0, 0.5f, true},        {-1, 0.25f, 0.25f, true},  // off halfway: falls from 0.5
        {1, 0, 0.25f, true},       {-1, 0.5f, 0.75f, true},   // on again: rises from 0.25
        {-1, 0.5f, 1.0f, true},    {-1, 0.5f, 1.0f, true},    // stops at 1, still eased towards the target
        {0, 0, 1.0f, true},        {-1, 0.75f, 0.25f, true},  {-1, 0.75f, 0.0f, false},
    };
    int i = 0;
    for (const Step& s : steps) {
        if (s.on >= 0) {
            // A switch changes the direction and not the level, so its row expects the level of
            // the row before: switching off at 0.5 still reads 0.5, and the next 0.25 s brings it
            // to 0.25.
            filter.SetActive(s.on == 1);
        } else {
            filter.Update(s.dt);
        }
        EXPECT_FLOAT_EQ(filter.GetLevel(), s.level) << "step " << i;
        EXPECT_EQ(filter.IsTransitionRunning(), s.running) << "step " << i;
        ++i;
    }
}

TEST(Vignetting, DrawnValuesEaseFromTheTunedOnesToTheTarget) {
    AppVignettingFilter filter(nullptr, nullptr);
    // With a tuned colour of zero, each drawn component is the target times e: 0.5 * 0.75 = 0.375
    // and 0.8 * 0.75 = 0.6.
    filter.Colour() = ZKMT::ZK_VECTOR4AL{{0.0f, 0.0f, 0.0f, 0.0f}};
    filter.SetTarget(ZKMT::ZK_VECTOR4AL{{1.0f, 0.5f, 0.0f, 0.8f}}, 0.5f, 2.7f);
    // Off and still: the tuned colour, whose alpha 0 records nothing.
    AppVignettingCommand command = filter.MakeCommand(nullptr);
    EXPECT_EQ(command.colour[3], 0.0f);
    EXPECT_FLOAT_EQ(command.offset, 0.1f);
    EXPECT_FLOAT_EQ(command.narrowness, 0.7f);

    filter.SetActive(true);
    filter.Update(0.5f);
    // e = 1 - (1 - 0.5)^2 = 0.75.
    command = filter.MakeCommand(nullptr);
    EXPECT_FLOAT_EQ(command.colour[0], 0.75f);
    EXPECT_FLOAT_EQ(command.colour[1], 0.375f);
    EXPECT_FLOAT_EQ(command.colour[3], 0.6f);
    // The offset runs from 0.1 to 0.5 and the narrowness from 0.7 to 2.7, so three quarters of the
    // way they are 0.4 and 2.2.
    EXPECT_FLOAT_EQ(command.offset, 0.1f + 0.4f * 0.75f);
    EXPECT_FLOAT_EQ(command.narrowness, 0.7f + 2.0f * 0.75f);
}

class VignettingDraw : public ZKTest::HeadlessDeviceTest {
protected:
    void TearDown() override {
        // The filter holds a raw pointer to the programs, and those were built on the fixture's
        // allocator and device. They are therefore released in this order, before the base class's
        // TearDown.
        filter.reset();
        programs.reset();
        HeadlessDeviceTest::TearDown();
    }
    // The names are the programs that can be found, so a test can leave one out.
    void Make(std::set<std::string> names) {
        programs = std::make_unique<Programs>(&m_allocator, m_device, std::move(names));
        filter = std::make_unique<AppVignettingFilter>(&m_allocator, programs.get());
        ASSERT_TRUE(filter->CreateResources());
    }
    std::unique_ptr<Programs> programs;
    std::unique_ptr<AppVignettingFilter> filter;
};

TEST_F(VignettingDraw, ReplayDrawsTheRecordedValuesAsABlendedScreenStrip) {
    Make({"Vignetting_Vs.vpo", "Vignetting_Ps.fpo"});
    // The alpha must not be 0, or nothing would be recorded.
    filter->Colour() = ZKMT::ZK_VECTOR4AL{{0.2f, 0.3f, 0.4f, 0.5f}};
    FilterContext context;
    context.programs = programs.get();
    RecordThenReplay(
        context, [&](GXDrawCommandList* list) { EXPECT_TRUE(filter->Record(list, 54, 0, nullptr)); },
        [&] {
            // The next frame's tuning does not reach this frame's draw.
            filter->Colour() = ZKMT::ZK_VECTOR4AL{{1.0f, 1.0f, 1.0f, 1.0f}};
            filter->Offset() = 1.5f;
        });
    // The effect was not switched on, so the tuned values pass through unchanged. The second
    // constant holds the default offset 0.1 and narrowness 0.7, not the 1.5 set after recording.
    ExpectVector(context.Pixel(184), {0.2f, 0.3f, 0.4f, 0.5f}, "c184");
    ExpectVector(context.Pixel(185), {0.1f, 0.7f, 0.0f, 0.0f}, "c185");
    // Each line is looked up by itself, so the order of the states is not checked here.
    for (const char* line : {"vs Vignetting_Vs.vpo", "ps Vignetting_Ps.fpo", "push rs 65", "push rs 6", "rs 65=1",
                             "rs 6=0", "rs 25=1", "rs 29=4", "rs 30=5", "rs 27=0", "rs 0=1", "drawup 4 4 24 -1.000000",
                             "pop rs 6", "pop rs 65"})
        EXPECT_TRUE(context.Has(line)) << line;
    // Four corners whose texture coordinates are their positions.
    ASSERT_EQ(context.strip.size(), 4u * 24u);
    const zk_float32 corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        zk_float32 v[6];
        // The strip is a byte buffer, so each vertex is copied out as six floats: a four-component
        // position, then two texture coordinates. Vertex 1 starts at byte 24; the size check above
        // keeps the last copy, bytes 72 to 95, in range.
        std::memcpy(v, context.strip.data() + 24 * i, sizeof v);
        EXPECT_EQ(v[0], corners[i][0]);
        EXPECT_EQ(v[1], corners[i][1]);
        EXPECT_EQ(v[2], 0.0f);
        EXPECT_EQ(v[3], 1.0f);
        EXPECT_EQ(v[4], corners[i][0]);
        EXPECT_EQ(v[5], corners[i][1]);
    }
}

TEST_F(VignettingDraw, NothingIsDrawnWithoutItsPrograms) {
    Make({"Vignetting_Vs.vpo"});
    // A visible alpha leaves the missing pixel program as the reason for the empty log.
    filter->Colour() = ZKMT::ZK_VECTOR4AL{{0.2f, 0.3f, 0.4f, 0.5f}};
    FilterContext context;
    context.programs = programs.get();
    // Record still succeeds; it is the replay that leaves the draw out, and it does so before
    // logging a single state, so nothing is left pushed.
    RecordThenReplay(context, [&](GXDrawCommandList* list) { EXPECT_TRUE(filter->Record(list, 54, 0, nullptr)); });
    EXPECT_TRUE(context.log.empty());
}

}  // namespace AppVignettingFilterTest
