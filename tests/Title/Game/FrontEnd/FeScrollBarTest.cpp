// The scroll bar: its scales from the amounts, the shrunk thumb, hiding when everything fits and
// the position's rounding and clamping.
#include <gtest/gtest.h>

#include <cmath>

#include "Title/Game/FrontEnd/support/RecordingLayoutObject.h"
#include "Title/Source/Game/FrontEnd/FeScrollBar.h"

namespace FeScrollBarTest {

struct Bar {
    RecordingLayoutObject base, body, thumb, top, bottom;
    FeScrollBar bar;
    // End marks 100 apart, a body 100 long and a thumb of the given length.
    explicit Bar(zk_uint32 visible, float thumbLength = 100.0f) {
        top.y = 10.0f;
        bottom.y = 110.0f;
        body.measure = 100.0f;
        thumb.measure = thumbLength;
        bar.Setup(&base, &body, &thumb, &top, &bottom, visible);
    }
};

TEST(FeScrollBar, SetupMeasuresTheTrackAndTheTravelLimit) {
    Bar b(10, 50.0f);
    EXPECT_EQ(b.body.activeMark, 1);
    EXPECT_EQ(b.thumb.activeMark, 1);
    EXPECT_FLOAT_EQ(b.bar.GetTrackLength(), 100.0f);
    EXPECT_EQ(b.bar.GetTravelLimit(), 50.0f * ((100.0f - 12.05f) / 100.0f) + 1.0f);
    EXPECT_EQ(b.body.measuredWith, std::vector<zk_uint32>{100});
    EXPECT_EQ(b.thumb.measuredWith, std::vector<zk_uint32>{100});
    // Both parts start at 1 before measuring; every value is applied at once.
    EXPECT_FLOAT_EQ(b.body.values.front(), 1.0f);
    EXPECT_FLOAT_EQ(b.thumb.values.front(), 1.0f);
    for (zk_uint32 flag : b.thumb.valueFlags) EXPECT_EQ(flag, 1u);
}

TEST(FeScrollBar, EverythingVisibleHidesTheBarAtPositionZero) {
    Bar b(10);
    b.bar.SetPositionF(4.0f);
    b.bar.SetTotal(10);
    EXPECT_EQ(b.base.LastAnimation(), FeScrollBar::kAnimationNotUsable);
    EXPECT_FLOAT_EQ(b.base.LastValue(), 0.0f);
    EXPECT_FLOAT_EQ(b.bar.GetPosition(), 0.0f);
    EXPECT_EQ(b.bar.GetIntPosition(), 0);
    EXPECT_FLOAT_EQ(b.thumb.LastValue(), 1.0f);
    EXPECT_FALSE(b.bar.CanScroll());
    EXPECT_TRUE(b.bar.IsAtEnd());
}

TEST(FeScrollBar, ScalesFollowTheAmountsAndALongTravelShrinksTheThumb) {
    struct Case {
        float thumbLength;
        bool shrunk;
    };
    // travel = 100/30 × 20 + 1 ≈ 67.67; the limits are about 88.95 and 44.97.
    for (const Case& c : {Case{100.0f, false}, Case{50.0f, true}}) {
        SCOPED_TRACE(c.thumbLength);
        Bar b(10, c.thumbLength);
        b.bar.SetTotal(30);
        const float unit = 100.0f / 30.0f;
        const float travel = unit * 20.0f + 1.0f;
        EXPECT_EQ(b.base.LastAnimation(), FeScrollBar::kAnimationUsable);
        EXPECT_TRUE(b.bar.CanScroll());
        EXPECT_FALSE(b.bar.IsAtEnd());
        EXPECT_EQ(b.bar.GetUnitScale(), unit);
        EXPECT_EQ(b.bar.IsShrunk(), c.shrunk);
        if (c.shrunk) {
            EXPECT_EQ(b.bar.GetThumbScale(), (b.bar.GetTravelLimit() / travel) * unit);
            EXPECT_EQ(b.body.LastValue(), 101.0f);
        } else {
            EXPECT_EQ(b.bar.GetThumbScale(), unit);
            EXPECT_EQ(b.body.LastValue(), travel);
        }
        b.bar.SetPosition(20);
        EXPECT_EQ(b.thumb.LastValue(), b.bar.GetThumbScale() * 20.0f + 1.0f);
        EXPECT_TRUE(b.bar.IsAtEnd());
    }
}

TEST(FeScrollBar, PositionsRoundAndANewTotalClampsThem) {
    Bar b(10);
    b.bar.SetTotal(30);
    b.bar.SetPositionF(2.5f);
    EXPECT_EQ(b.bar.GetIntPosition(), 3);
    b.bar.SetPositionF(2.49f);
    EXPECT_EQ(b.bar.GetIntPosition(), 2);
    EXPECT_EQ(b.thumb.LastValue(), b.bar.GetThumbScale() * 2.49f + 1.0f);

    // A total that keeps the position re-places the thumb on the new scale.
    b.bar.SetTotal(20);
    EXPECT_FLOAT_EQ(b.bar.GetPosition(), 2.49f);
    EXPECT_EQ(b.thumb.LastValue(), b.bar.GetThumbScale() * 2.49f + 1.0f);

    // A position at or past the new total moves to the total.
    b.bar.SetPosition(25);
    b.bar.SetTotal(15);
    EXPECT_EQ(b.bar.GetIntPosition(), 15);
    EXPECT_FLOAT_EQ(b.bar.GetPosition(), 15.0f);
    EXPECT_EQ(b.thumb.LastValue(), b.bar.GetThumbScale() * 15.0f + 1.0f);
}

TEST(FeScrollBar, MissingPartsAreSkippedAndCoincidingMarksGiveAFiniteLimit) {
    // Without end marks nothing is measured; the bar still tracks its amounts.
    RecordingLayoutObject base, thumb;
    FeScrollBar bare;
    bare.Setup(&base, nullptr, &thumb, nullptr, nullptr, 3);
    bare.SetTotal(9);
    bare.SetPosition(6);
    EXPECT_EQ(base.LastAnimation(), FeScrollBar::kAnimationUsable);
    EXPECT_TRUE(bare.IsAtEnd());
    EXPECT_FLOAT_EQ(thumb.LastValue(), 1.0f);
    FeScrollBar none;
    none.Setup(nullptr, nullptr, nullptr, nullptr, nullptr, 3);
    none.SetTotal(9);
    none.SetPositionF(1.0f);
    EXPECT_EQ(none.GetIntPosition(), 1);

    Bar flat(10, 50.0f);
    flat.top.y = flat.bottom.y = 40.0f;
    flat.bar.Setup(&flat.base, &flat.body, &flat.thumb, &flat.top, &flat.bottom, 10);
    EXPECT_EQ(flat.bar.GetTravelLimit(), 1.0f);
    flat.bar.SetTotal(30);
    EXPECT_TRUE(std::isfinite(flat.bar.GetThumbScale()));
    EXPECT_TRUE(flat.bar.IsShrunk());
}

}  // namespace FeScrollBarTest
