// Shader files: accepted names, programs from compiled data only, what a failed read or a refused
// program leaves in the holder, and binding by kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/System/ShaderFile.h"
#include "Framework/Source/Memory/Memory.h"

namespace ShaderFileTest {

// A minimal whole program of the kind: version token, end token.
std::vector<zk_uint32> Program(bool pixel) { return {pixel ? 0xFFFF0300u : 0xFFFE0300u, 0x0000FFFFu}; }

// Names that reached the reader, in order; a name refused beforehand leaves no entry.
std::vector<std::u16string> g_reads;
// The content each read returns; empty stands for a missing file.
std::vector<zk_uint32> g_file;
// The name is logged before the outcome is known, so failed reads count too. CopyFrom takes bytes,
// hence four per word.
bool ReadRecorded(Memory& memory, const zk_wchar* path) {
    g_reads.push_back(path);
    if (g_file.empty()) return false;
    return memory.CopyFrom(g_file.data(), g_file.size() * 4);
}

// Both kinds go into one list, so a test sees the total number of binds as well as the latest one.
class RecordingContext : public IDrawContext {
public:
    void SetVertexShader(ZKGR::ZKVertexShader* shader) override { calls.push_back(shader); }
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override { calls.push_back(shader); }
    std::vector<const void*> calls;
};

TEST(ShaderFilePath, TakesMountAndRelativeNamesOnly) {
    struct Case {
        const char16_t* path;
        bool accepted;
    };
    // Dots are refused only as a whole path component, so "a..b.fpo" passes while "title:.." does
    // not. A leading separator, a drive and an empty name are refused as well.
    const Case cases[] = {
        {u"title:/font/Vertex.fxo", true}, {u"Shader\\model\\Skin.fpo", true}, {u"a..b.fpo", true},
        {u"Shader\\..\\..\\x.fpo", false}, {u"..", false},                   {u"title:/../x.fpo", false},
        {u"/etc/passwd", false},           {u"\\x.fpo", false},              {u"C:\\x.fpo", false},
        {u"", false},                      {u"title:../x.fpo", false},       {u"title:..", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShaderFile::IsAcceptedPath(reinterpret_cast<const zk_wchar*>(c.path)), c.accepted)
            << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
    }
}

class ShaderFileTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        // The reader's state is global, so one test's reads and file content would leak into the
        // next without this.
        g_reads.clear();
        g_file.clear();
    }
};

TEST_F(ShaderFileTest, AFailedReadKeepsTheOldShaderAndARefusedProgramEmptiesTheHolder) {
    ShaderHolder holder;
    const std::vector<zk_uint32> vertex = Program(false);
    // The size is in bytes: two four-byte words make 8.
    ASSERT_TRUE(CreateShaderFromData(holder, vertex.data(), 8, false));
    ZKGR::ZKShader* first = holder.Get();
    EXPECT_EQ(first->GetResourceType(), ZKGR::kResourceVertexShader);

    // Missing file and refused names: nothing read or nothing made, the shader stays.
    EXPECT_TRUE(LoadShaderFile(holder, u"Shader\\Missing.vpo", false, ReadRecorded));
    // The file is now present and valid, so only the name check can keep the next load from
    // replacing the shader.
    g_file = Program(true);
    EXPECT_TRUE(LoadShaderFile(holder, u"Shader\\..\\Secret.fpo", true, ReadRecorded));
    // Still one read, from the missing file: the refused name never got to the reader. Both loads
    // returned true, so that result alone does not say a shader was loaded.
    EXPECT_EQ(g_reads.size(), 1u);
    EXPECT_EQ(holder.Get(), first);

    EXPECT_TRUE(LoadShaderFile(holder, u"Shader\\Good.fpo", true, ReadRecorded));
    EXPECT_EQ(holder->GetResourceType(), ZKGR::kResourcePixelShader);

    // A vertex program offered as a pixel one is refused and leaves nothing.
    EXPECT_FALSE(CreateShaderFromData(holder, vertex.data(), 8, true));
    EXPECT_EQ(holder.Get(), nullptr);
}

TEST_F(ShaderFileTest, BindingGoesByKindAndAnEmptyHolderBindsNothing) {
    RecordingContext context;
    ShaderHolder holder;
    BindShader(holder, context);
    EXPECT_TRUE(context.calls.empty());
    for (bool pixel : {false, true}) {
        const std::vector<zk_uint32> program = Program(pixel);
        ASSERT_TRUE(CreateShaderFromData(holder, program.data(), 8, pixel));
        BindShader(holder, context);
        // The context is shared by both rounds, so the count grows from 1 to 2, with exactly one
        // bind per call.
        ASSERT_EQ(context.calls.size(), pixel ? 2u : 1u);
        if (pixel) {
            // The list stores untyped addresses, so the holder's pointer is first cast to the type
            // the bind call received; a base and a derived pointer to one object need not be equal
            // as raw addresses.
            EXPECT_EQ(context.calls.back(), static_cast<ZKGR::ZKPixelShader*>(holder.Get()));
        } else {
            EXPECT_EQ(context.calls.back(), static_cast<ZKGR::ZKVertexShader*>(holder.Get()));
        }
    }
}

}  // namespace ShaderFileTest
