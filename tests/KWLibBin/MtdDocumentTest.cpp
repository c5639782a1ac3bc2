// The material-definition document: loading, parameters by index and name, value types, typed
// values through the accessors, texture maps and the shader text.
#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/MtdWriter.h"
#include "KWLibBin/Mtd/MTDDocument.h"
#include "KWLibBin/MtlDataBin.h"

using namespace MTD;
using ZKTest::MtdDescription;
using ZKTest::MtdParam;

namespace MtdDocumentTest {

// Parameters: 0 g_SpecularPower float 40, 1 g_Pair float2 (1.5, -2), 2 g_Flags bool3 (1, 0, 7),
// 3 g_Counts int2 (-5, 6), 4 g_Empty float without values, 5 g_SpecularPower again, 6 g_Odd "Float".
MtdDescription Sample() {
    // The tests address these entries by position, so a parameter inserted anywhere but at the end
    // shifts the indices they use, and any added entry changes the expected counts of 7 and 2.
    MtdDescription mtd;
    // The second byte, 0x41, is also ASCII "A", so a conversion that went byte by byte would leave
    // a stray letter. The dot ends the hex escape because it is not a hex digit.
    mtd.shader = "Shader\\\x83\x41.fx";  // a Shift-JIS katakana A in the middle
    mtd.params = {{"g_SpecularPower", "float", MtdParam::kF32, {40.0}},
                  {"g_Pair", "float2", MtdParam::kF32, {1.5, -2.0}},
                  {"g_Flags", "bool3", MtdParam::kU8, {1, 0, 7}},
                  {"g_Counts", "int2", MtdParam::kS32, {-5, 6}},
                  {"g_Empty", "float", MtdParam::kNoValues, {}},
                  {"g_SpecularPower", "float", MtdParam::kF32, {1.0}},
                  {"g_Odd", "Float", MtdParam::kF32, {2.0}}};
    mtd.texmaps = {{"g_Diffuse", 7, -1}, {"g_Bumpmap", 0, 2}};
    return mtd;
}

// GoogleTest builds a new fixture for each test, so a test may reload or release the document
// without affecting the others.
class MtdDocumentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        bytes = ZKTest::WriteMtd(Sample());
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded document.
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(document.Load(bytes.data(), bytes.size()));
    }
    std::vector<std::uint8_t> bytes;
    MTDDocument document;
};

}  // namespace MtdDocumentTest

using namespace MtdDocumentTest;

TEST_F(MtdDocumentFixture, FindsParametersByNameCaseSensitivelyLowerIndexFirst) {
    EXPECT_EQ(document.GetParamCount(), 7u);
    EXPECT_EQ(document.FindParam("g_SpecularPower"), 0);  // index 5 has the same name
    EXPECT_EQ(document.FindParam("g_specularPower"), -1);
    EXPECT_EQ(document.FindParam("g_Counts"), 3);
    // A prefix of "g_Counts" must not match: the whole name is compared.
    EXPECT_EQ(document.FindParam("g_Count"), -1);
    EXPECT_EQ(document.FindParam(u"g_Pair"), 1);
    // The cast selects the narrow overload; a null name counts as not found.
    EXPECT_EQ(document.FindParam(static_cast<const char*>(nullptr)), -1);

    ZKTX::ZKString name;
    ASSERT_TRUE(document.GetParam(3).GetName(name));
    EXPECT_EQ(std::string(name.c_str()), "g_Counts");
    ZKTX::ZKWString wide;
    ASSERT_TRUE(document.GetParam(1).GetNameWide(wide));
    EXPECT_EQ(std::u16string(wide.c_str()), u"g_Pair");
}

TEST_F(MtdDocumentFixture, ValueTypesAndTypedValues) {
    // FindParam is signed and gives -1 for no match. The cast would turn that into 4294967295, an
    // index past the last parameter.
    const MTDParamAccessorConst power = document.GetParam(static_cast<std::uint32_t>(document.FindParam("g_SpecularPower")));
    // Types are numbered bool to bool4 as 0-3, int to int4 as 4-7 and float to float4 as 8-11, so
    // "float" is 8, "bool3" 2 and "int2" 5.
    EXPECT_EQ(power.GetValueType(), 8);
    float value = 0;
    EXPECT_TRUE(power.GetFloats(&value));
    EXPECT_EQ(value, 40.0f);

    // Outputs beyond the values held stay as they were.
    float f[4] = {9, 9, 9, 9};
    EXPECT_TRUE(document.GetParam(1).GetFloats(&f[0], &f[1], &f[2], &f[3]));
    EXPECT_EQ(std::vector<float>(f, f + 4), (std::vector<float>{1.5f, -2.0f, 9, 9}));

    // The first three start as the opposite of what is expected, so a skipped write shows. The
    // stored 7 must read as true, and the fourth has no value and keeps its true.
    bool b[4] = {false, true, false, true};
    EXPECT_EQ(document.GetParam(2).GetValueType(), 2);
    EXPECT_TRUE(document.GetParam(2).GetBools(&b[0], &b[1], &b[2], &b[3]));
    EXPECT_EQ(std::vector<bool>(b, b + 4), (std::vector<bool>{true, false, true, true}));

    std::uint8_t raw[4] = {9, 9, 9, 9};
    // The raw getter hands out the 7 that GetBools reduces to true.
    EXPECT_TRUE(document.GetParam(2).GetU8Values(&raw[0], &raw[1], &raw[2], &raw[3]));
    EXPECT_EQ(std::vector<std::uint8_t>(raw, raw + 4), (std::vector<std::uint8_t>{1, 0, 7, 9}));
    EXPECT_FALSE(power.GetU8Values(&raw[0]));

    std::int32_t i[4] = {1, 1, 1, 1};
    EXPECT_EQ(document.GetParam(3).GetValueType(), 5);
    // A null output is skipped, here the one for 6. The third output has no value behind it and
    // stays 1.
    EXPECT_TRUE(document.GetParam(3).GetInts(&i[0], nullptr, &i[2]));
    EXPECT_EQ(std::vector<std::int32_t>(i, i + 4), (std::vector<std::int32_t>{-5, 1, 1, 1}));

    // The wrong element type: false, and nothing written.
    std::int32_t untouched = 77;
    EXPECT_FALSE(power.GetInts(&untouched));
    // Even with no outputs to fill, the result reports whether the element type fits.
    EXPECT_FALSE(power.GetBools());
    EXPECT_EQ(untouched, 77);
    EXPECT_EQ(document.GetParam(6).GetValueType(), -1);  // "Float"
    EXPECT_TRUE(document.GetParam(6).GetFloats(&value));  // the type name does not guard the values
    EXPECT_EQ(value, 2.0f);
}

TEST_F(MtdDocumentFixture, AParameterWithoutValuesAndAnAccessorToNothing) {
    const MTDParamAccessorConst empty = document.GetParam(4);
    // The type comes from the type name, so it is known even where no values are stored.
    EXPECT_EQ(empty.GetValueType(), 8);
    float f = 5;
    bool b = true;
    std::int32_t i = 5;
    EXPECT_FALSE(empty.GetFloats(&f));
    EXPECT_FALSE(empty.GetBools(&b));
    EXPECT_FALSE(empty.GetInts(&i));
    EXPECT_EQ(f, 5);

    // The count is one past the last index, the nearest position that must give an invalid
    // accessor.
    const MTDParamAccessorConst nothing = document.GetParam(document.GetParamCount());
    EXPECT_FALSE(nothing.IsValid());
    EXPECT_EQ(nothing.GetValueType(), -1);
    EXPECT_FALSE(nothing.GetFloats(&f));
    ZKTX::ZKString name;
    EXPECT_FALSE(nothing.GetName(name));
    EXPECT_FALSE(document.GetTexmap(2).IsValid());
}

TEST_F(MtdDocumentFixture, TextureMapsAndShaderText) {
    ASSERT_EQ(document.GetTexmapCount(), 2u);
    ns_MtlDataBin::CMTDTexmapChunk* texmap = document.GetTexmap(1).GetTexmapChunk();
    ASSERT_NE(texmap, nullptr);
    EXPECT_STREQ(texmap->name.GetElements(), "g_Bumpmap");
    EXPECT_EQ(texmap->firstInteger.value, 0);
    EXPECT_EQ(texmap->secondInteger.value, 2);

    // Starting with text in the string shows that the result replaces it and is not appended.
    ZKTX::ZKWString shader(u"old");
    ASSERT_TRUE(document.GetShaderText(shader));
    EXPECT_EQ(std::u16string(shader.c_str()), u"Shader\\\u30A2.fx");
}

TEST_F(MtdDocumentFixture, AFailedLoadLeavesTheDocumentEmpty) {
    // SetUp has already loaded the full file, so the failed load must also drop that earlier
    // content.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 3);
    EXPECT_FALSE(document.Load(cut.data(), cut.size()));
    EXPECT_EQ(document.GetRoot(), nullptr);
    EXPECT_EQ(document.GetParamCount(), 0u);
    EXPECT_EQ(document.GetTexmapCount(), 0u);
    EXPECT_EQ(document.FindParam("g_Pair"), -1);
    EXPECT_FALSE(document.GetParam(0).IsValid());
    ZKTX::ZKWString shader;
    EXPECT_FALSE(document.GetShaderText(shader));

    // Loading again works; Release empties it.
    ASSERT_TRUE(document.Load(bytes.data(), bytes.size()));
    EXPECT_EQ(document.GetParamCount(), 7u);
    document.Release();
    EXPECT_EQ(document.GetParamCount(), 0u);
}

TEST(MtdDocument, AMaterialWithoutDataSetsHasNoParametersButAShader) {
    MtdDescription mtd;
    // Parameters and texture maps belong to a data set, while the shader text belongs to the
    // material itself and so remains readable.
    mtd.hasDataSet = false;
    mtd.shader = "s.fx";
    std::vector<std::uint8_t> bytes = ZKTest::WriteMtd(mtd);
    MTDDocument document;
    ASSERT_TRUE(document.Load(bytes.data(), bytes.size()));
    EXPECT_EQ(document.GetParamCount(), 0u);
    EXPECT_EQ(document.GetTexmapCount(), 0u);
    EXPECT_FALSE(document.GetParam(0).IsValid());
    EXPECT_EQ(document.FindParam("s"), -1);
    ZKTX::ZKWString shader;
    EXPECT_TRUE(document.GetShaderText(shader));
    EXPECT_EQ(std::u16string(shader.c_str()), u"s.fx");
}
