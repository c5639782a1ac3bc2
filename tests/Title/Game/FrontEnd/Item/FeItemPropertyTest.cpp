/*
 * Checks how numbered property ids are read from an item's figure record, a stored entry or a
 * secondary entry, and how the values become menu text. The figure tests start from a zeroed
 * record, set a few fields and ask for ids, so an expected number points back to the field it came
 * from. Item id 1000 links that record to the rows a test puts into the fixture's inventory, which
 * the value functions consult although it is not passed to them. The later tests go through
 * FeItemData, which wraps such a record, formats its values into a caller's buffer and rebuilds it
 * for another level or infusion.
 */
#include "Title/Source/Game/FrontEnd/Item/FeItemProperty.h"

#include <gtest/gtest.h>

#include <vector>

#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"

namespace FeItemPropertyTest {

using FeItemTest::ItemFixture;
using FeItemTest::Str;

class FeItemPropertyTest : public ItemFixture {
protected:
    // Clears the whole record, so a field that a test doesn't set reads as 0 and can't add to a
    // sum or pick another kind of item. The id is set after the clearing, which would otherwise
    // wipe it; 1000 is the key under which the tests file parameter rows and bonus pairs.
    static ItemFigureRecord Blank() {
        ItemFigureRecord figures;
        std::memset(&figures, 0, sizeof(figures));
        figures.itemId = 1000;
        return figures;
    }
};

TEST_F(FeItemPropertyTest, SumsTruncateTermsOrTheSumByTheirId) {
    ItemFigureRecord figures = Blank();
    // The extra 0.5 in each float separates the two ways of truncating. For id 92, truncating the
    // terms gives 28, while truncating the sum of 31.5 would give 31.
    for (zk_int32 n = 1; n <= 26; ++n) figures.SetValue(n, 0.5f + static_cast<zk_float32>(n));
    // 92: each of floats 1-7 truncated, then added.
    EXPECT_EQ(FeItemFigureValueI(figures, 92), 1 + 2 + 3 + 4 + 5 + 6 + 7);
    // The float variant also gives 28 rather than 31.5, so the terms are cut before adding in both
    // variants.
    EXPECT_FLOAT_EQ(FeItemFigureValueF(figures, 92), 28.0f);
    // 93: floats 10-16, 18 and 19 (nine of them) added, the sum truncated.
    const zk_float32 sum93 = (10 + 11 + 12 + 13 + 14 + 15 + 16 + 18 + 19) + 9 * 0.5f;
    EXPECT_FLOAT_EQ(FeItemFigureValueF(figures, 93), sum93);
    // The sum is 128 + 4.5 = 132.5, so the integer is 132; cutting the terms first would give 128.
    EXPECT_EQ(FeItemFigureValueI(figures, 93), static_cast<zk_int32>(sum93));
    EXPECT_EQ(FeItemFigureValueU(figures, 93), static_cast<zk_uint32>(sum93));
    // 94: floats 1-10, 12 and 13 (twelve).
    const zk_float32 sum94 = (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 12 + 13) + 12 * 0.5f;
    EXPECT_FLOAT_EQ(FeItemFigureValueF(figures, 94), sum94);
    // Twelve halves add up to a whole 6, so the sum is 80 + 6 = 86 with nothing left to cut;
    // truncated terms would give 80.
    EXPECT_EQ(FeItemFigureValueI(figures, 94), static_cast<zk_int32>(sum94));
}

TEST_F(FeItemPropertyTest, FigureRecordIdsPickTheirFields) {
    ItemFigureRecord figures = Blank();
    // Float n holds the number n, so an expected value in the table below names the float that was
    // read: id 16 reads float 15, and id 29 reads float 10.
    for (zk_int32 n = 1; n <= 26; ++n) figures.SetValue(n, static_cast<zk_float32>(n));
    figures.lowerIsBetter = 3.5f;
    figures.bytes[0] = 1;
    figures.bytes[1] = 2;
    figures.bytes[2] = 3;
    figures.bytes[3] = 4;
    figures.parameterId = 4242;
    figures.extraFloats[1] = 9.25f;
    figures.figureKindRow = 6;  // key 5, flags 5: the level nibble in use, not the infusion nibble
    // Both nibbles are filled, but this kind of item uses just the level: id 81 reads 7, while id
    // 83 reads 0 and not the stored 2.
    figures.SetLevelInfusion(7, 2);
    figures.itemType = 5;
    struct Case {
        zk_int32 id;
        zk_float32 value;
    };
    // The last three cases, ids 0, 96 and -1, pick no field and read 0.
    const Case cases[] = {
        {1, 1},  {9, 9},   {14, 14}, {16, 15},   {15, 3.5f}, {40, 3.5f},  {58, 3.5f}, {21, 1},
        {28, 8}, {29, 10}, {34, 15}, {35, 16},   {39, 20},   {41, 21},    {46, 26},   {55, 3},
        {56, 1}, {57, 2},  {59, 0},  {70, 4242}, {75, 4242}, {78, 9.25f}, {79, 5},    {81, 7},
        {83, 0}, {85, 5},  {90, 3},  {0, 0},     {96, 0},    {-1, 0},
    };
    for (const Case& test : cases) EXPECT_FLOAT_EQ(FeItemFigureValueF(figures, test.id), test.value) << test.id;
    // Id 90 read 3 from this byte in the table above; a byte of 0 gives 104 instead of 0.
    figures.bytes[2] = 0;
    EXPECT_EQ(FeItemFigureValueI(figures, 90), 104);
    // Float ids truncate toward zero in the integer variants.
    figures.lowerIsBetter = -2.75f;
    EXPECT_EQ(FeItemFigureValueI(figures, 15), -2);
}

TEST_F(FeItemPropertyTest, SortValueNeedsAParameterRow) {
    ItemFigureRecord figures = Blank();
    // Without a row for item 1000 the answer is the largest 32-bit integer. Smaller is better for
    // id 91, so such an item ranks behind those with a row.
    EXPECT_EQ(FeItemFigureValueI(figures, 91), 2147483647);
    FeItemParamValues row;
    inventory.paramRows[1000] = row;
    EXPECT_EQ(FeItemFigureValueI(figures, 91), 1000);  // sort value 0: the item id
    inventory.paramRows[1000].sortValue = 77;
    EXPECT_EQ(FeItemFigureValueI(figures, 91), 77);
}

TEST_F(FeItemPropertyTest, GoodsLayoutAndBonusPair) {
    ItemFigureRecord figures = Blank();
    figures.valueBlock[0] = 5;
    figures.valueBlock[1] = 6;
    figures.valueBlock[2] = 7;
    const zk_int32 word = 123456;
    // The value block is filled as raw bytes, so the word at offset 4 and the two halves at offset
    // 8 are copied in rather than written through a cast pointer.
    std::memcpy(figures.valueBlock + 4, &word, 4);
    const zk_uint16 halves[2] = {20, 3};
    std::memcpy(figures.valueBlock + 8, halves, 4);
    inventory.bonusPairs[1000] = 0x0504;  // low byte 4, high byte 5
    EXPECT_EQ(FeItemFigureValueI(figures, 60), 5);
    EXPECT_EQ(FeItemFigureValueI(figures, 63), 5);
    EXPECT_EQ(FeItemFigureValueI(figures, 64), 6);
    EXPECT_EQ(FeItemFigureValueI(figures, 61), 6);  // 1 + the use count's row (0)
    EXPECT_EQ(FeItemFigureValueI(figures, 62), 7);  // 1 + the effect amount's row (1)
    EXPECT_EQ(FeItemFigureValueI(figures, 65), 123456);
    // The first half less the low byte of the bonus pair: 20 - 4 = 16.
    EXPECT_EQ(FeItemFigureValueI(figures, 66), 16);
    // The second half less the high byte would be 3 - 5 = -2, which is raised to 0.
    EXPECT_EQ(FeItemFigureValueI(figures, 67), 0);  // never below 0
}

TEST_F(FeItemPropertyTest, StoredAndSecondaryEntryIds) {
    FeStoredEntry entry;
    entry.itemId = 3250000;
    entry.iconId = 3250000;
    entry.type = 7;
    entry.condition = 0;
    entry.level = 4;
    entry.infusion = 12;  // more than the ten custom attributes: read as none
    // Id 63 reads the lowest byte (1), id 64 the next one (2), and id 80 the low 16 bits together
    // (0x0201).
    entry.valueWord = 0x00030201u;
    // Condition 0 selects the broken form, whose id is 1000 above the whole one.
    EXPECT_EQ(FeItemStoredValueI(entry, 68), 3251000);
    EXPECT_EQ(FeItemStoredValueI(entry, 63), 1);
    EXPECT_EQ(FeItemStoredValueI(entry, 64), 2);
    EXPECT_EQ(FeItemStoredValueI(entry, 80), 0x0201);
    EXPECT_EQ(FeItemStoredValueI(entry, 81), 0);  // rings have no level
    entry.type = 0;
    EXPECT_EQ(FeItemStoredValueI(entry, 81), 4);
    // Id 83 hands out the stored infusion as it is, 12, even though id 95 treats the same number
    // as no infusion.
    EXPECT_EQ(FeItemStoredValueI(entry, 83), 12);
    EXPECT_EQ(FeItemStoredValueI(entry, 95), 0);
    entry.infusion = 1;
    EXPECT_EQ(FeItemStoredValueI(entry, 95), 9);
    EXPECT_EQ(FeItemStoredValueI(entry, 91), 0);

    FeSecondaryEntry line;
    line.itemId = 10;
    line.marker = -1;
    line.firstValue = 300;
    line.secondValue = 400;
    EXPECT_EQ(FeItemSecondaryValueI(line, 86), 1);
    EXPECT_EQ(FeItemSecondaryValueI(line, 88), -1);
    EXPECT_EQ(FeItemSecondaryValueI(line, 87), 300);
    EXPECT_EQ(FeItemSecondaryValueI(line, 89), 400);
    // Id 1 is a float of the figure record; a secondary entry has nothing for it and answers 0.
    EXPECT_EQ(FeItemSecondaryValueI(line, 1), 0);
}

TEST_F(FeItemPropertyTest, InformationTableModesAndComparison) {
    // Collecting the ids and comparing the whole list also catches an id that wrongly joins this
    // mode, which checking the five expected ids alone would miss.
    std::vector<zk_int32> smaller;
    for (zk_int32 id = 0; id <= 95; ++id)
        if (GetFeItemPropertyInfo(id).mode == FeItemCompareMode::kSmallerIsBetter) smaller.push_back(id);
    EXPECT_EQ(smaller, (std::vector<zk_int32>{15, 40, 58, 68, 91}));
    const zk_int32 none[] = {0, 59, 64, 65, 69, 72, 75, 79, 82, 84, 85, 90};
    for (zk_int32 id : none) EXPECT_EQ(GetFeItemPropertyInfo(id).mode, FeItemCompareMode::kNone) << id;
    EXPECT_EQ(GetFeItemPropertyInfo(1).mode, FeItemCompareMode::kGreaterIsBetter);
    EXPECT_EQ(GetFeItemPropertyInfo(17).linkedStat, 8);
    EXPECT_EQ(GetFeItemPropertyInfo(54).linkedStat, 11);
    EXPECT_EQ(GetFeItemPropertyInfo(67).linkedStat, 11);
    EXPECT_EQ(GetFeItemPropertyInfo(1).linkedStat, 65535);
    // An id past the table shares the entry of id 0. Comparing addresses shows that it is the same
    // object, not an equal copy.
    EXPECT_EQ(&GetFeItemPropertyInfo(200), &GetFeItemPropertyInfo(0));

    FeItemValueText a;
    a.id = 91;
    a.value = 5;
    FeItemValueText b = FeItemValueText();
    b.id = 91;
    b.value = 9;
    // Compare answers 1 when its first argument is better, here 5 against 9. A 0 can mean worse,
    // as in the next check, or not comparable, as with the different ids below.
    EXPECT_EQ(FeItemValueText::Compare(a, b), 1);  // smaller is better
    EXPECT_EQ(FeItemValueText::Compare(b, a), 0);
    b.id = 1;
    EXPECT_EQ(FeItemValueText::Compare(a, b), 0);  // different ids
}

TEST_F(FeItemPropertyTest, FormattingRaisesFractionsAndShowsRequirementTexts) {
    FeItemData data(Blank());
    zk_wchar buffer[8] = {};
    struct Case {
        zk_float32 value;
        const char16_t* shown;
    };
    // A value between 0 and 1 is shown as 1, so that a small effect doesn't look like none; above
    // 1 the fraction is dropped.
    const Case cases[] = {{0.4f, u"1"}, {0.0f, u"0"}, {2.9f, u"2"}};
    for (const Case& test : cases) {
        data.figures.extraFloats[0] = test.value;
        const FeItemValueText text = data.FormatValue(buffer, 2, 0, false, 76, 0x3);
        EXPECT_EQ(Str(text.text), test.shown) << test.value;
    }
    // Requirement 0 under bit 3 shows text 650 of category 0; other values their digits.
    FeItemValueText text = data.FormatValue(buffer, 3, 0, false, 17, 0xB);
    EXPECT_EQ(Str(text.text), u"-");
    EXPECT_EQ(text.value, 0u);
    data.figures.SetRequirement(0, 12);
    text = data.FormatValue(buffer, 3, 0, false, 17, 0xB);
    EXPECT_EQ(Str(text.text), u"12");
    EXPECT_EQ(text.value, 12u);
    // Owner kinds under bit 3 for id 80.
    data.figures.ownerKind = 1;
    EXPECT_EQ(Str(data.FormatValue(buffer, 3, 0, false, 80, 0xB).text), u"owned");
    data.figures.ownerKind = 3;
    // Owner kind 3 has nothing to show for id 80, and the result's id is 0.
    EXPECT_EQ(data.FormatValue(buffer, 3, 0, false, 80, 0xB).id, 0);
    data.figures.ownerKind = 2;
    data.figures.valueBlock[0] = 7;
    text = data.FormatValue(buffer, 3, 0, false, 80, 0xB);
    // Owner kind 2 shows id 60 in place of 80, so the result carries the id really used and the
    // value comes from the first byte of the block.
    EXPECT_EQ(text.id, 60);
    EXPECT_EQ(Str(text.text), u" 7");
    // Grades: without the front end's threshold table every value has no grade.
    data.figures.SetValue(21, 55.0f);  // id 41
    text = data.FormatValue(buffer, 3, 0, false, 41, 0x8);
    EXPECT_EQ(Str(text.text), u"-");
    EXPECT_TRUE(text.isFloat);
    // The grade replaces just the text; the result still carries the raw 55 as a float.
    EXPECT_FLOAT_EQ(text.AsFloat(), 55.0f);
    EXPECT_EQ(std::u16string(context.GetGradeText(0)), u"S");
    EXPECT_EQ(std::u16string(context.GetGradeText(5)), u"E");
    // The row depends on the second argument as well as on the id; an id without grades gives -1.
    EXPECT_EQ(FeItemGradeThresholdRow(43, 8), 7);
    EXPECT_EQ(FeItemGradeThresholdRow(43, 1), 3);
    EXPECT_EQ(FeItemGradeThresholdRow(17, 0), -1);
    // Invalid data, no buffer, no length.
    EXPECT_EQ(FeItemData().FormatValue(buffer, 3, 0, false, 17, 0).id, 0);
    EXPECT_TRUE(data.FormatValue(nullptr, 3, 0, false, 17, 0).text.empty());
    EXPECT_TRUE(data.FormatValue(buffer, 0, 0, false, 17, 0).text.empty());
}

TEST_F(FeItemPropertyTest, FloatOutputStaysInsideTheBuffer) {
    FeItemData data(Blank());
    data.figures.SetValue(10, 123.456f);  // id 29
    zk_wchar buffer[7];
    // The two characters beyond the length of 5 act as guards. 123.456 with two decimals needs six
    // characters, so an unbounded write would overwrite them.
    for (zk_wchar& c : buffer) c = u'#';
    // Bit 8 forces float output for 29 with two decimals in a 5-character buffer.
    const FeItemValueText text = data.FormatValue(buffer, 5, 0, false, 29, 0x103);
    EXPECT_TRUE(text.isFloat);
    EXPECT_FLOAT_EQ(text.AsFloat(), 123.456f);
    EXPECT_EQ(buffer[5], u'#');
    EXPECT_EQ(buffer[6], u'#');
    // Bit 8 formats every other id as an integer.
    data.figures.SetValue(1, 8.75f);
    EXPECT_EQ(Str(data.FormatValue(buffer, 3, 2, true, 1, 0x103).text), u" 8");
}

TEST_F(FeItemPropertyTest, RebuiltFigureRecordsByKind) {
    FeItemData weapon(Blank());
    weapon.figures.figureKindRow = 4;  // key 3: weapon-like
    weapon.figures.parameterId = 31;
    weapon.figures.SetLevelInfusion(2, 6);
    EXPECT_EQ(weapon.WithLevel(5).figures.Level(), 5);
    EXPECT_EQ(weapon.WithLevel(5).figures.Infusion(), 6);
    EXPECT_EQ(weapon.WithInfusion(3).figures.Level(), 2);
    EXPECT_EQ(weapon.WithInfusion(3).figures.Infusion(), 3);
    EXPECT_EQ(weapon.Refresh().figures.Level(), 2);
    // Two calls of WithLevel, two of WithInfusion and one Refresh make five builds. The weapon
    // itself keeps level 2 and infusion 6, since each call returns a new record.
    ASSERT_EQ(inventory.builds.size(), 5u);
    EXPECT_EQ(inventory.builds[0].kind, 'w');
    EXPECT_EQ(inventory.builds[0].parameterId, 31);

    FeItemData armour(Blank());
    armour.figures.figureKindRow = 6;  // key 5: armour-like
    armour.figures.SetLevelInfusion(1, 0);
    EXPECT_EQ(armour.WithLevel(4).figures.Level(), 4);
    EXPECT_EQ(inventory.builds.back().kind, 'a');
    EXPECT_EQ(armour.WithInfusion(2).figures.Infusion(), 0);  // a plain copy
    EXPECT_EQ(inventory.builds.size(), 6u);

    FeItemData goods(Blank());
    goods.figures.SetLevelInfusion(1, 0);
    // A record of neither kind is copied without a build, so the level stays 1 and the build count
    // stays at 6.
    const FeItemData copy = goods.WithLevel(9);
    EXPECT_TRUE(copy.IsValid());
    EXPECT_EQ(copy.figures.Level(), 1);
    EXPECT_FALSE(FeItemData().WithLevel(3).IsValid());
    EXPECT_EQ(inventory.builds.size(), 6u);
}

TEST_F(FeItemPropertyTest, ShortForms) {
    FeItemData data(Blank());
    EXPECT_EQ(Str(data.ValueText(0).text), u"/");
    const zk_int32 word = 5;
    std::memcpy(data.figures.valueBlock + 4, &word, 4);
    // Id 65 looks its number up as a text, so the word 5 shows "five" and not a digit.
    EXPECT_EQ(Str(data.ValueText(65).text), u"five");
    EXPECT_EQ(data.ValueText(65).id, 65);
    EXPECT_TRUE(FeItemData().ValueText(12).text.empty());
    data.figures.SetValue(1, 42.0f);
    const FeItemValueText value = data.ValueText(1);
    EXPECT_EQ(value.value, 42u);
    // The short form pads the number on the left to four characters.
    EXPECT_EQ(Str(value.text), u"  42");
}

}  // namespace FeItemPropertyTest
