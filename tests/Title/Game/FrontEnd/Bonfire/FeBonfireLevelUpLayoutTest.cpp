// Where the level-up page finds its parts: captions, rows, buttons and arrows, currency lines,
// the derived cells (and those that do not exist), and the text and colour children.
#include <gtest/gtest.h>

#include <vector>

#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireLevelUpLayout.h"

namespace FeBonfireLevelUpLayoutTest {

using FrontendEx::ComponentPath;
using Layout = FeBonfireLevelUpLayout;

// Checks FeBonfireLevelUpLayout as a plain lookup: a part with an index and column goes in, a path
// of component ids comes out, and no scene is built. Two tables cover paths that exist and indexes
// that must give the none path; the last test goes one level further, from a part's path to its
// text or colour child. Ids copies a path into a vector so that gtest can compare and print it
// element by element.
std::vector<zk_uint32> Ids(const ComponentPath& path) {
    return std::vector<zk_uint32>(path.GetIds(), path.GetIds() + path.GetCount());
}

TEST(FeBonfireLevelUpLayout, PartsSitWhereTheLayoutHasThem) {
    struct Case {
        Layout::Part part;
        zk_int32 index;
        zk_int32 column;
        std::vector<zk_uint32> path;
    };
    // In these cases a row's id is 99992544 plus its index, so row 9 is 99992553. Captions 2 to 5
    // do not follow their index: 3 is at 99992546 but 4 at 99992545. The two derived cells lie 44
    // ids apart, more than 39 consecutive ids could span, so those ids are not one unbroken run.
    const Case cases[] = {
        {Layout::kCaption, 0, 0, {99992544, 99992555, 99992608}},
        {Layout::kCaption, 1, 0, {99992544, 99992556, 99992608}},
        {Layout::kCaption, 2, 0, {99992545, 99992544, 99992608}},
        {Layout::kCaption, 3, 0, {99992545, 99992546, 99992608}},
        {Layout::kCaption, 4, 0, {99992545, 99992545, 99992608}},
        {Layout::kCaption, 5, 0, {99992545, 99992547, 99992608}},
        {Layout::kConfirmButton, 0, 0, {99992544, 99992557}},
        {Layout::kConfirmLabel, 0, 0, {99992544, 99992557, 99992608}},
        {Layout::kRowName, 0, 0, {99992544, 99992544, 99992800}},
        {Layout::kRowNew, 9, 0, {99992544, 99992553, 99992810}},
        {Layout::kRowArrow, 3, 0, {99992544, 99992547, 99992815}},
        {Layout::kRowButton, 8, 0, {99992544, 99992009}},
        {Layout::kIncreaseArrow, 2, 0, {99992544, 99992035, 99992544}},
        {Layout::kDecreaseArrow, 2, 0, {99992544, 99992035, 99992545}},
        {Layout::kCurrencyLine2, 0, 0, {99992544, 99992609}},
        {Layout::kTitle, 0, 0, {99992700, 99992705, 99992705}},
        {Layout::kDerivedMarker, 12, 2, {99992545, 99992076, 99992544}},
        {Layout::kDerivedNew, 0, 1, {99992545, 99992032, 99992810}},
    };
    for (const Case& test : cases) {
        // All cases share one check, so the trace is what tells which of them failed.
        SCOPED_TRACE(testing::Message() << int(test.part) << " " << test.index << " " << test.column);
        EXPECT_EQ(Ids(Layout::FindPart(test.part, test.index, test.column)), test.path);
    }
}

// The cases sit just outside the limits: captions end at 5, rows at 9, row buttons at 8, and
// derived cells at index 12 and column 2.
TEST(FeBonfireLevelUpLayout, IndexesOutsideTheirRangeFindNothing) {
    struct Case {
        Layout::Part part;
        zk_int32 index;
        zk_int32 column;
    };
    // Derived cell (12, 2) is the 39th; none lies past it.
    const Case cases[] = {{Layout::kCaption, 6, 0},    {Layout::kCaption, -1, 0},      {Layout::kRowName, 10, 0},
                          {Layout::kRowButton, 9, 0},  {Layout::kIncreaseArrow, -1, 0}, {Layout::kDerivedName, 13, 0},
                          {Layout::kDerivedName, 0, 3}, {Layout::kDerivedName, -1, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << int(test.part) << " " << test.index << " " << test.column);
        const ComponentPath path = Layout::FindPart(test.part, test.index, test.column);
        EXPECT_TRUE(ComponentPath::IsNone(path));
        // A none path has to stay none when its text child is asked for, so the two lookups can be
        // chained and checked once at the end.
        EXPECT_TRUE(ComponentPath::IsNone(Layout::TextPath(path)));
    }
}

TEST(FeBonfireLevelUpLayout, TextsAndColoursGoIntoTheirChildren) {
    // This is {99992544, 99992545, 99992810}; a colour child adds a fourth id to it.
    const ComponentPath row = Layout::FindPart(Layout::kRowNew, 1);
    EXPECT_TRUE(Layout::HasColourChild(Layout::kRowNew));
    EXPECT_FALSE(Layout::HasColourChild(Layout::kRowArrow));
    EXPECT_EQ(Ids(Layout::ColourChildPath(row, 103)), (std::vector<zk_uint32>{99992544, 99992545, 99992810, 99992608}));
    EXPECT_EQ(Ids(Layout::ColourChildPath(row, 152)).back(), 99992609u);
    EXPECT_EQ(Ids(Layout::ColourChildPath(row, 153)).back(), 99992610u);
    // 103, 152 and 153 pick the children 99992608, 99992609 and 99992610. 104 has no child and
    // gives none, not a fallback.
    EXPECT_TRUE(ComponentPath::IsNone(Layout::ColourChildPath(row, 104)));
    EXPECT_EQ(Ids(Layout::TextPath(Layout::FindPart(Layout::kTitle))).back(), Layout::kTextChild);
    EXPECT_EQ(Layout::CaptionText(5).id, 20105);
    // Index 6 is one past the last caption: id 0 here goes with the none path that FindPart gives
    // for it.
    EXPECT_EQ(Layout::CaptionText(6).id, 0);
    EXPECT_EQ(Layout::ConfirmLabelText().id, 20200);
}

}  // namespace FeBonfireLevelUpLayoutTest
