/*
 * Checks that a shader set loads its files through a replaceable reader, combines the results into
 * seven entries and applies an entry to a draw context. The fixture installs a reader that serves
 * byte code from a static map and records each path asked for, and removes it afterwards. Tests
 * fill or damage that map before calling Load, since Load is where the files are read. Applied
 * shaders stay current on the device, so the tests unbind them before the set releases them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/Context/SimpleShaderSet.h"
#include "Framework/Source/Memory/Memory.h"

namespace SimpleShaderSetTestDetail {

// Shader files served from memory: the smallest byte code the device accepts per kind.
struct ShaderFiles {
    // The reader is a static function with no object to carry state, so the files and the read log
    // are function-local statics. They outlive each test, which is why SetUp clears both.
    static std::map<std::u16string, std::vector<zk_uint32>>& Files() {
        static std::map<std::u16string, std::vector<zk_uint32>> files;
        return files;
    }
    static std::vector<std::u16string>& Reads() {
        static std::vector<std::u16string> reads;
        return reads;
    }
    static bool Read(Memory& memory, const zk_wchar* path) {
        // The path is logged before the lookup, so requests for missing files count as reads too.
        Reads().push_back(path);
        const auto found = Files().find(path);
        if (found == Files().end()) return false;
        // The map stores 32-bit words and the copy takes bytes: a two-word shader is copied as 8
        // bytes.
        return memory.CopyFrom(found->second.data(), found->second.size() * 4);
    }
    static void AddAll() {
        // Four vertex files here and three pixel files below make seven, while a full load
        // performs eight reads because one vertex file is loaded twice.
        for (const char16_t* name : {u"_V", u"_Transform_V", u"_Single2DTexture_V", u"_TransformSingle2DTexture_V"})
            Files()[std::u16string(u"title:/shader/Simple/Simple") + name + u".fxo"] = {0xFFFE0300u, 0x0000FFFFu};
        // The first word tells the kinds apart: 0xFFFE opens vertex shader byte code and 0xFFFF
        // pixel shader byte code.
        for (const char16_t* name : {u"_Color_F", u"_ConstantColor_F", u"_Single2DTexture_F"})
            Files()[std::u16string(u"title:/shader/Simple/Simple") + name + u".fxo"] = {0xFFFF0300u, 0x0000FFFFu};
    }
};

class SimpleShaderSetTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        ShaderFiles::Files().clear();
        ShaderFiles::Reads().clear();
        SimpleShaderSet::SetFileReader(&ShaderFiles::Read);
    }
    void TearDown() override {
        SimpleShaderSet::SetFileReader(nullptr);
        Device()->UnbindAll();
        GraphicsDeviceTest::TearDown();
    }
};

TEST_F(SimpleShaderSetTest, LoadsEveryFileAndFillsTheSevenCombinations) {
    ShaderFiles::AddAll();
    // Taken before the inner scope, whose end destroys the set, so the final comparison covers its
    // destructor as well.
    const zk_int32 liveBefore = m_allocator.live;
    {
        SimpleShaderSet set;
        set.Init(Allocator());
        set.Load();
        EXPECT_EQ(ShaderFiles::Reads().size(), 8u);
        EXPECT_EQ(ShaderFiles::Reads()[0], u"title:/shader/Simple/Simple_V.fxo");
        EXPECT_EQ(set.GetLoadedCount(), 8);
        EXPECT_NE(set.GetVertexShader(1), set.GetVertexShader(4));  // the same file, loaded twice
        // Each row holds the expected vertex shader, pixel shader and declaration indices. Row 5,
        // {3, 2, 1}, is the one applied below.
        const zk_int32 rows[7][3] = {{0, 0, 0}, {0, 1, 0}, {2, 2, 1}, {1, 0, 0}, {1, 1, 0}, {3, 2, 1}, {4, 0, 2}};
        for (zk_int32 i = 0; i < 7; ++i) {
            const SimpleShaderSet::Combination& combination = set.GetCombination(i);
            EXPECT_EQ(combination.vertexShader, set.GetVertexShader(rows[i][0])) << i;
            EXPECT_EQ(combination.pixelShader, set.GetPixelShader(rows[i][1])) << i;
            EXPECT_EQ(combination.declaration, set.GetDeclaration(rows[i][2])) << i;
        }

        DrawContext context(Device());
        // Register 0 is zeroed first, so the ones read back afterwards can only have been written
        // by Apply.
        Device()->GetD3DDevice()->SetPixelShaderConstantF(0, std::vector<float>{0, 0, 0, 0}.data(), 1);
        EXPECT_TRUE(set.Apply(&context, 5));
        EXPECT_EQ(Device()->GetVertexShader(), set.GetVertexShader(3));
        EXPECT_EQ(Device()->GetPixelShader(), set.GetPixelShader(2));
        EXPECT_EQ(Device()->GetVertexDeclaration(), set.GetDeclaration(1));
        float constant[4] = {};
        Device()->GetD3DDevice()->GetPixelShaderConstantF(0, constant, 1);
        EXPECT_EQ(constant[0], 1.0f);
        EXPECT_EQ(constant[3], 1.0f);
        // Apply left the first load's shaders current, so they are unbound before the second Load
        // releases them.
        Device()->UnbindAll();
        set.Load();  // a second load releases the first set
        EXPECT_EQ(set.GetLoadedCount(), 8);
    }
    EXPECT_EQ(m_allocator.live, liveBefore);  // the set freed everything to its allocator
}

TEST_F(SimpleShaderSetTest, AMissingFileEmptiesTheCombinationsThatUseIt) {
    ShaderFiles::AddAll();
    ShaderFiles::Files().erase(u"title:/shader/Simple/Simple_Single2DTexture_F.fxo");
    ShaderFiles::Files()[u"title:/shader/Simple/Simple_Color_F.fxo"] = {0xFFFE0300u, 0x0000FFFFu};  // wrong kind
    SimpleShaderSet set;
    set.Init(Allocator());
    set.Load();
    // Eight loads less the missing file and the one the device rejects as a pixel shader.
    EXPECT_EQ(set.GetLoadedCount(), 6);
    for (zk_int32 i = 0; i < 7; ++i) {
        // Rows 1 and 4 use pixel shader 1. Rows 0, 3 and 6 need pixel shader 0, and rows 2 and 5
        // need pixel shader 2. An entry lacking one part is emptied whole, so even its declaration
        // is null.
        const bool expected = i == 1 || i == 4;  // only the constant-colour rows survive
        EXPECT_EQ(set.GetCombination(i).declaration != nullptr, expected) << i;
    }
    DrawContext context(Device());
    EXPECT_FALSE(set.Apply(&context, 2));
    // Nothing has been applied yet, so a null pixel shader shows that the refused call bound none.
    EXPECT_EQ(Device()->GetPixelShader(), nullptr);
    // Index 7 is one past the last combination and is refused, not read.
    EXPECT_FALSE(set.Apply(&context, 7));
    EXPECT_TRUE(set.Apply(&context, 4));
    Device()->UnbindAll();
    set.Release();
    EXPECT_EQ(set.GetLoadedCount(), 0);
    // Combinations can still be queried after Release, but they hold no pointers to the freed
    // objects.
    EXPECT_EQ(set.GetCombination(4).declaration, nullptr);
}

// This uses plain TEST, so the device fixture does not run. Load must then leave the count at
// zero, and Apply must report failure.
TEST(SimpleShaderSet, WithoutADrawDeviceNothingLoads) {
    SimpleShaderSet set;
    set.Init(nullptr);
    set.Load();
    EXPECT_EQ(set.GetLoadedCount(), 0);
    DrawNullContext context;
    EXPECT_FALSE(set.Apply(&context, 0));
}

}  // namespace SimpleShaderSetTestDetail
