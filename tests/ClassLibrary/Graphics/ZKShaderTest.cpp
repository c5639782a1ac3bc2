/*
 * Checks how shader objects pick a compiler profile, compile source text and accept ready byte
 * code, using a headless Direct3D 9 layer that records calls and counts live objects. The profile
 * lookup is tested alone, without a device. The device tests create shaders through the fixture,
 * then compare the returned result with what the layer recorded: log lines, the profile and entry
 * point kept with a native shader, and the number of shaders still alive. The call log is shared
 * state, so it has to be switched on before the calls under test and cleared before its lines are
 * counted.
 */
#include "ClassLibrary/Graphics/ZKShader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"

namespace ZKShaderTest {

class ZKShaderOnDevice : public GraphicsTestSupport::GraphicsDeviceTest {};
namespace d3dtest = plat::d3d9::testing;

// Matches a whole log line exactly, so the expected text must include the quotes around the
// profile. It finds nothing for calls made while logging was off.
bool Logged(const std::string& line) {
    const auto log = d3dtest::CallLog();
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(ZKShaderProfile, VertexShadersHaveNoProfilesOneToThree) {
    using ZKGR::GetShaderProfile;
    EXPECT_STREQ(GetShaderProfile(ZKGR::kResourceVertexShader, 0), "vs_1_1");
    // An empty string and a null pointer are different answers: "" is given for an index in range
    // that has no vertex profile, null for an index outside 0 to 6 or a resource kind that is not
    // a shader.
    EXPECT_STREQ(GetShaderProfile(ZKGR::kResourceVertexShader, 2), "");
    EXPECT_STREQ(GetShaderProfile(ZKGR::kResourceVertexShader, 6), "vs_2_sw");
    EXPECT_STREQ(GetShaderProfile(ZKGR::kResourcePixelShader, 2), "ps_1_3");
    EXPECT_STREQ(GetShaderProfile(ZKGR::kResourcePixelShader, 5), "ps_2_a");
    EXPECT_EQ(GetShaderProfile(ZKGR::kResourcePixelShader, 7), nullptr);
    EXPECT_EQ(GetShaderProfile(ZKGR::kResourcePixelShader, -1), nullptr);
    EXPECT_EQ(GetShaderProfile(ZKGR::kResourceVertexBuffer, 0), nullptr);
}

TEST_F(ZKShaderOnDevice, CompileFromSourcePassesTheProfileOfTheShaderKind) {
    d3dtest::SetCallLogging(true);
    auto vertex = Make<ZKGR::ZKVertexShader>();
    // Profile index 2 has no vertex profile: the compiler is asked for "" and refuses.
    EXPECT_FALSE(vertex->CompileFromSource("float4 main() : POSITION { return 0; }", "main", 2, nullptr, 0));
    EXPECT_TRUE(Logged("D3DXCompileShader(main, \"\")"));
    EXPECT_FALSE(vertex->IsValid());

    EXPECT_TRUE(vertex->CompileFromSource("float4 main() : POSITION { return 0; }", "main", 4, nullptr, 0));
    EXPECT_TRUE(Logged("D3DXCompileShader(main, \"vs_2_0\")"));
    ASSERT_NE(vertex->GetNativeVertexShader(), nullptr);
    EXPECT_EQ(d3dtest::ShaderProfile(vertex->GetNativeVertexShader()), "vs_2_0");
    // Each kind fills only its own native getter; the other one stays null even after a successful
    // compile.
    EXPECT_EQ(vertex->GetNativePixelShader(), nullptr);

    auto pixel = Make<ZKGR::ZKPixelShader>();
    EXPECT_TRUE(pixel->CompileFromSource("float4 ps() : COLOR { return 1; }", "ps", 2, nullptr, 0));
    ASSERT_NE(pixel->GetNativePixelShader(), nullptr);
    EXPECT_EQ(d3dtest::ShaderEntry(pixel->GetNativePixelShader()), "ps");
    EXPECT_EQ(d3dtest::ShaderProfile(pixel->GetNativePixelShader()), "ps_1_3");

    // Empty text fails in the compiler; an index past the table never reaches it.
    d3dtest::ClearCallLog();
    EXPECT_FALSE(pixel->CompileFromSource("", "ps", 0, nullptr, 0));
    EXPECT_FALSE(pixel->CompileFromSource("float4 ps() : COLOR { return 1; }", "ps", 7, nullptr, 0));
    // The single line belongs to the empty source. It also shows that no creation call follows a
    // refused compile.
    EXPECT_EQ(d3dtest::CallLog().size(), 1u);
    // A failed creation keeps the shader made before.
    EXPECT_TRUE(pixel->IsValid());
    // One of each kind is alive: the refused compiles on both objects left no extra native shader
    // behind.
    EXPECT_EQ(d3dtest::LiveObjectCount(d3dtest::kKindPixelShader, D3DPOOL_DEFAULT), 1);
    EXPECT_EQ(d3dtest::LiveObjectCount(d3dtest::kKindVertexShader, D3DPOOL_DEFAULT), 1);
}

TEST_F(ZKShaderOnDevice, CreateFromByteCodeTakesTheKindsByteCode) {
    const DWORD vertexCode[] = {D3DVS_VERSION(2, 0), 0x00000001u, 0x0000FFFFu};
    const DWORD pixelCode[] = {D3DPS_VERSION(2, 0), 0x0000FFFFu};
    const DWORD noVersion[] = {0x12345678u, 0x0000FFFFu};
    auto vertex = Make<ZKGR::ZKVertexShader>();
    auto pixel = Make<ZKGR::ZKPixelShader>();
    // Size 0 means the length is not known, so these refusals rest on the null pointer and on the
    // first token, which is neither a vertex nor a pixel version.
    EXPECT_FALSE(vertex->CreateFromByteCode(nullptr, nullptr, 0));
    EXPECT_FALSE(vertex->CreateFromByteCode(noVersion, nullptr, 0));
    EXPECT_TRUE(vertex->CreateFromByteCode(vertexCode, nullptr, 0));
    EXPECT_TRUE(pixel->CreateFromByteCode(pixelCode, nullptr, 0));
    // Creating again replaces the shader rather than keeping two.
    EXPECT_TRUE(pixel->CreateFromByteCode(pixelCode, nullptr, 0));
    EXPECT_EQ(d3dtest::LiveObjectCount(d3dtest::kKindPixelShader, D3DPOOL_DEFAULT), 1);
    EXPECT_EQ(vertex->GetResourceType(), ZKGR::kResourceVertexShader);
    EXPECT_EQ(pixel->GetResourceType(), ZKGR::kResourcePixelShader);
}

// Code read from a file need not end: with its size known, creation reads nothing past it.
TEST_F(ZKShaderOnDevice, CreateFromByteCodeWithASizeRefusesCodeThatDoesNotEndWithinIt) {
    const DWORD vs = D3DVS_VERSION(2, 0);
    const DWORD ps = D3DPS_VERSION(2, 0);
    const DWORD end = 0x0000FFFFu;
    // A comment token holds 0xFFFE in its low word and the number of tokens to skip in its high
    // word. Here that gives 0x0002FFFE, so the two tokens after it are skipped even if one equals
    // the end token.
    const DWORD comment2 = (2u << 16) | 0xFFFEu;
    struct Case {
        const char* name;
        bool vertex;
        std::vector<DWORD> tokens;
        // With three tokens the size is 12 bytes: a trim of 4 leaves 8 and puts the end token
        // outside, while a trim of 3 leaves 9, which is no multiple of 4.
        zk_uint32 trim;  // bytes cut off the end of the size
        bool made;
    };
    const Case cases[] = {
        {"vertex code", true, {vs, 0x00000001u, end}, 0, true},
        {"pixel code", false, {ps, end}, 0, true},
        {"comment then end", true, {vs, comment2, end, 0x12345678u, end}, 0, true},
        {"end past the size", true, {vs, 0x00000001u, end}, 4, false},
        {"no end token", false, {ps, 0x00000001u, 0x00000002u}, 0, false},
        {"end only inside a comment", true, {vs, comment2, 0x1u, end}, 0, false},
        {"comment longer than the code", true, {vs, (9u << 16) | 0xFFFEu, end}, 0, false},
        {"size not whole tokens", true, {vs, end, 0}, 3, false},
        {"pixel version for a vertex shader", true, {ps, end}, 0, false},
        {"vertex version for a pixel shader", false, {vs, end}, 0, false},
        {"version token only", false, {ps}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each shader is released before the next case; the zero
        // counts after the loop depend on it.
        ZKGR::ZKGfxRefPtr<ZKGR::ZKShader> shader;
        if (c.vertex) {
            shader.Reset(Make<ZKGR::ZKVertexShader>().Get());
        } else {
            shader.Reset(Make<ZKGR::ZKPixelShader>().Get());
        }
        // The code is followed by more end tokens, so a reader that passed the size would find one
        // and succeed.
        std::vector<DWORD> block(c.tokens);
        // Taken from the case's own tokens, not from the padded block, so the padding stays
        // outside the stated size.
        const auto size = static_cast<zk_uint32>(c.tokens.size() * sizeof(DWORD) - c.trim);
        block.resize(block.size() + 4, end);
        EXPECT_EQ(shader->CreateFromByteCode(block.data(), nullptr, size), c.made);
        EXPECT_EQ(shader->IsValid(), c.made);
    }
    EXPECT_EQ(d3dtest::LiveObjectCount(d3dtest::kKindVertexShader, D3DPOOL_DEFAULT), 0);
    EXPECT_EQ(d3dtest::LiveObjectCount(d3dtest::kKindPixelShader, D3DPOOL_DEFAULT), 0);
}

}  // namespace ZKShaderTest
