// The scroll bar: its scales from the amounts, the shrunk thumb, hiding when everything fits and
// the position's rounding and clamping.
#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "Title/Source/Game/FrontEnd/FeScrollBar.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"

namespace FeScrollBarTest {

// A part that records the frames it is held at and the labels it plays, and answers the length
// of its label 100 and its position as the test sets them.
class Part : public FeComponentBase {
public:
    void SetFrame(float frame, bool stopped) override {
        values.push_back(frame);
        allStopped = allStopped && stopped;
    }
    void PlayLabel(zk_uint32 labelId, bool, float) override { animations.push_back(labelId); }
    float GetLabelLength(zk_uint32 labelId) const override {
        measuredWith.push_back(labelId);
        return measure;
    }
    void GetPosition(float& outX, float& outY) const override {
        outX = 0.0f;
        outY = y;
    }
    float LastValue() const { return values.empty() ? -1.0f : values.back(); }
    zk_uint32 LastAnimation() const { return animations.empty() ? 0 : animations.back(); }

    float measure = 0.0f;
    float y = 0.0f;
    bool allStopped = true;
    std::vector<float> values;
    std::vector<zk_uint32> animations;
    mutable std::vector<zk_uint32> measuredWith;
};

struct Bar {
    Part base, body, thumb, top, bottom;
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
    EXPECT_TRUE(b.body.IsPlaying());
    EXPECT_TRUE(b.thumb.IsPlaying());
    EXPECT_FLOAT_EQ(b.bar.GetTrackLength(), 100.0f);
    EXPECT_EQ(b.bar.GetTravelLimit(), 50.0f * ((100.0f - 12.05f) / 100.0f) + 1.0f);
    EXPECT_EQ(b.body.measuredWith, std::vector<zk_uint32>{100});
    EXPECT_EQ(b.thumb.measuredWith, std::vector<zk_uint32>{100});
    // Both parts start at 1 before measuring; every value holds the part's frame.
    EXPECT_FLOAT_EQ(b.body.values.front(), 1.0f);
    EXPECT_FLOAT_EQ(b.thumb.values.front(), 1.0f);
    EXPECT_TRUE(b.body.allStopped && b.thumb.allStopped && b.base.allStopped);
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
    Part base, thumb;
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
