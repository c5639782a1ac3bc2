// The decal texture archive: ids from entry names, which texture an id keeps, memory sizes and
// look-ups of textures that are not ready, and the class's start-up registration.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Fixtures/DecalArchiveWriter.h"
#include "Framework/Source/Draw/GX/AppDecalResourceObject.h"
#include "Framework/Source/Draw/GX/FrameworkDrawGXModule.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"

namespace AppDecalResourceObjectTestDetail {

// Follows decal textures from archive entry to look-up: OnFileRead takes a binder, ParseEntryId
// turns an entry's name into an id, and FindTexture answers by that id while the texture is ready.
// An id of 0 means that the name gives none, and such entries are not kept. DoUnload empties the
// object again. The tests that build textures use a device fixture, while those on names and class
// registration do without one.
TEST(AppDecalResourceObject, IdsComeFromTheDigitsAfterTheFileNamesFirstCharacter) {
    struct Case {
        // The part after the last slash or backslash counts, and its first character is skipped:
        // "Decal\\x120.tpf" drops the x and gives 120, while "7" has no digit left and gives 0.
        const char16_t* name;
        zk_int32 id;
    } cases[] = {
        {u"d0001.tpf", 1},
        {u"Decal\\x120.tpf", 120},
        {u"gamedata:/a/b/t2147483647.tpf", 2147483647},
        {u"t2147483648.tpf", 0},            // past 31 bits
        {u"t99999999999999999999.tpf", 0},  // far past, no wrap to a positive id
        {u"tabc.tpf", 0},
        {u"t-5.tpf", 0},
        {u"t0000.tpf", 0},
        {u"7", 0},
        {u"", 0},
        {u"dir\\", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AppDecalResourceObject::ParseEntryId(c.name), c.id);
    EXPECT_EQ(AppDecalResourceObject::ParseEntryId(nullptr), 0);
}

TEST(AppDecalResourceObject, IsRegisteredByNameAsAFileResource) {
    // The modules are registered before the look-ups, which go by name for both this class and its
    // base.
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    RegisterFrameworkDrawGXModule();
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName("AppDecalResourceObject");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls, ZKRF::FindRuntimeClassByName(u"AppDecalResourceObject"));
    EXPECT_EQ(cls->GetBaseClass(), ZKRF::FindRuntimeClassByName("FileResourceObject"));
    AppDecalResourceObject decals(u"gamedata:/Decal/DecalResource.dclbnd", nullptr, nullptr);
    // Asks through an object, which needs neither allocator nor device for this.
    EXPECT_EQ(decals.GetRuntimeClass(), cls);
}

class DecalTextureTest : public GraphicsTestSupport::GraphicsDeviceTest {};

TEST_F(DecalTextureTest, FirstEntryOfAnIdAndFirstBuildableTextureOfAContainerWin) {
    using ZKTest::MakeDecalImage;
    // Two textures survive. d0001 and e0001 both give id 1 and the first keeps it; d0002 skips its
    // empty image and takes the 16 by 4 one; d0003 has nothing buildable; dxyz and d0000 give id
    // 0; the three bytes of d0004 are no container.
    const ZKTest::Bytes binder = ZKTest::WriteDecalResourceBinder({
        {"d0001.tpf", ZKTest::MakeDecalTextureContainer({MakeDecalImage(4, 4, 0xFF0000FFu)})},
        {"e0001.tpf", ZKTest::MakeDecalTextureContainer({MakeDecalImage(8, 8, 0xFF00FF00u)})},
        {"d0002.tpf", ZKTest::MakeDecalTextureContainer({{}, MakeDecalImage(16, 4, 0xFFFF0000u)})},
        {"d0003.tpf", ZKTest::MakeDecalTextureContainer({{}})},
        {"dxyz.tpf", ZKTest::MakeDecalTextureContainer({MakeDecalImage(4, 4, 0)})},
        {"d0000.tpf", ZKTest::MakeDecalTextureContainer({MakeDecalImage(4, 4, 0)})},
        {"d0004.tpf", {1, 2, 3}},
    });
    AppDecalResourceObject decals(u"gamedata:/Decal/DecalResource.dclbnd", Allocator(), Device());
    // OnFileRead is given a writable pointer, so it works on a copy of the const binder.
    ZKTest::Bytes bytes = binder;
    EXPECT_TRUE(decals.OnFileRead(bytes.data(), zk_uint32(bytes.size())));
    EXPECT_EQ(decals.GetTextureCount(), 2u);
    ASSERT_NE(decals.FindTexture(1), nullptr);
    EXPECT_EQ(decals.FindTexture(1)->GetWidth(), 4u);
    ASSERT_NE(decals.FindTexture(2), nullptr);
    EXPECT_EQ(decals.FindTexture(2)->GetWidth(), 16u);
    for (zk_int32 missing : {0, 3, 4, 5, -1}) EXPECT_EQ(decals.FindTexture(missing), nullptr) << missing;

    EXPECT_EQ(decals.GetMemorySize(1), 0u);
    EXPECT_EQ(decals.GetMemorySize(0), 0u);
    // The argument is not a texture id, since 1 gives 0 although texture 1 exists. For 2 the
    // result is the sum of both textures at four bytes a pixel, 64 + 256 = 320.
    EXPECT_EQ(decals.GetMemorySize(2), 4u * 4u * 4u + 16u * 4u * 4u);

    // A texture in any state but ready is still held but is not handed out, so callers must be
    // prepared for null.
    decals.SetTextureState(2, 1);  // still loading
    EXPECT_EQ(decals.FindTexture(2), nullptr);
    decals.SetTextureState(2, AppDecalResourceObject::kTextureReady);
    EXPECT_NE(decals.FindTexture(2), nullptr);

    decals.DoUnload();
    EXPECT_EQ(decals.GetTextureCount(), 0u);
    EXPECT_EQ(decals.GetMemorySize(2), 0u);
}

TEST_F(DecalTextureTest, TypeCodesAndSizesFollowTheTextureKind) {
    const zk_int32 argb = ZKGR::D3DToTextureFormat(D3DFMT_A8R8G8B8);
    auto flat = Make<ZKGR::ZKTexture2D>();
    ASSERT_TRUE(flat->Create(8, 4, argb, 1, nullptr));
    auto cube = Make<ZKGR::ZKTextureCube>();
    ASSERT_TRUE(cube->Create(4, argb, 1, nullptr));
    auto line = Make<ZKGR::ZKTextureLine>();
    ASSERT_TRUE(line->Create(16, argb, 1, nullptr));
    using DecalTextureUtilities::CalcTextureMemorySize;
    using DecalTextureUtilities::TextureKindToTypeCode;
    // A null texture gives -1, because 0 is already the code of a flat texture.
    EXPECT_EQ(TextureKindToTypeCode(flat.Get()), 0);
    EXPECT_EQ(TextureKindToTypeCode(cube.Get()), 2);
    EXPECT_EQ(TextureKindToTypeCode(line.Get()), 3);
    EXPECT_EQ(TextureKindToTypeCode(nullptr), -1);
    EXPECT_EQ(CalcTextureMemorySize(flat.Get()), 8u * 4u * 4u);
    // A cube counts its six faces: 6 * 4 * 4 pixels at four bytes make 384.
    EXPECT_EQ(CalcTextureMemorySize(cube.Get()), 6u * 4u * 4u * 4u);
    EXPECT_EQ(CalcTextureMemorySize(line.Get()), 16u * 4u);
    EXPECT_EQ(CalcTextureMemorySize(nullptr), 0u);
}

TEST_F(DecalTextureTest, DataThatIsNoBinderIsAcceptedWithoutTextures) {
    AppDecalResourceObject decals(u"gamedata:/Decal/DecalResource.dclbnd", Allocator(), Device());
    ZKTest::Bytes junk = {'B', 'N', 'D', '4', 9, 9, 9};
    // True here says that the read was accepted, not that there are textures; callers learn that
    // from GetTextureCount or a null FindTexture.
    EXPECT_TRUE(decals.OnFileRead(junk.data(), zk_uint32(junk.size())));
    EXPECT_TRUE(decals.OnFileRead(nullptr, 0));
    EXPECT_EQ(decals.GetTextureCount(), 0u);
}

}  // namespace AppDecalResourceObjectTestDetail
