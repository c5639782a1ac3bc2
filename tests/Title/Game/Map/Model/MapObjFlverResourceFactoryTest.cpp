// The map-object model factory: its texture-path replacer (GI textures of the tool folder only,
// the high-quality folder under the flag, file names that cannot leave the map's folder) and the
// factory that builds materials through the application factory with that replacer.
#include "Title/Source/Game/Map/Model/MapObjFlverResourceFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Framework/Source/Resource/MdlTextureFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/Model/MaterialData.h"

namespace MapObjFlverResourceFactoryTest {

using Replacer = MapObjTexPathReplacer;
// Each byte is one part of the map name, written as two decimal digits: 0x0C gives 12, then 01, 02
// and 03.
constexpr zk_int32 kMap = 0x0C010203;  // m12_01_02_03

std::u16string In(const zk_wchar* folder, const char16_t* rest) { return std::u16string(folder) + rest; }

// Applies and Replace answer different questions. In these cases Applies follows the texture kind
// alone, true for 5 and false for 1, while Replace also needs the right folder and an acceptable
// file name. A true Applies therefore does not promise a new path.
TEST(MapObjTexPathReplacer, OnlyGiTexturesOfTheToolFolderMoveToTheirMapsTextureFolder) {
    const std::u16string moved = u"D:/data/model/map/m12_01_02_03/tex/";
    struct Case {
        const char* what;
        // The flag selects one source folder instead of adding a second: with it set, a path in
        // the ordinary folder is no longer replaced.
        bool highQuality;
        std::u16string path;
        zk_uint32 kind;
        bool applies;
        // Only the file name survives a move, so "/o1234/light_0.tga" becomes "light_0.tga"
        // directly under the map's tex folder, whichever slash the path used.
        std::u16string replaced;  // empty: not replaced
    };
    const Case cases[] = {
        {"a GI texture in the tool folder", false, In(Replacer::kToolObjectFolder, u"/o1234/light_0.tga"), 5, true,
         moved + u"light_0.tga"},
        {"backslashes after the folder", false, In(Replacer::kToolObjectFolder, u"\\o1234\\light_1.tga"), 5, true,
         moved + u"light_1.tga"},
        {"a GI texture elsewhere", false, u"N:/other/temp/light_0.tga", 5, true, u""},
        {"a diffuse texture in the tool folder", false, In(Replacer::kToolObjectFolder, u"/o1234/wall.tga"), 1,
         false, u""},
        {"the high-quality folder without the flag", false,
         In(Replacer::kToolHighQualityObjectFolder, u"/light_0.tga"), 5, true, u""},
        {"the high-quality folder with the flag", true, In(Replacer::kToolHighQualityObjectFolder, u"/light_0.tga"),
         5, true, moved + u"light_0.tga"},
        {"the ordinary folder with the flag", true, In(Replacer::kToolObjectFolder, u"/light_0.tga"), 5, true, u""},
        {"a file name climbing out", false, In(Replacer::kToolObjectFolder, u"/.."), 5, true, u""},
        {"a file name with a device", false, In(Replacer::kToolObjectFolder, u"/c:light.tga"), 5, true, u""},
        {"no file name", false, In(Replacer::kToolObjectFolder, u"/"), 5, true, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Replacer replacer(kMap, c.highQuality);
        EXPECT_EQ(replacer.Applies(c.path.c_str(), c.kind), c.applies);
        // A preset text shows that a refused path leaves the output as it was, rather than
        // cleared.
        std::u16string out = u"untouched";
        const bool replaced = replacer.Replace(c.path.c_str(), out, c.kind);
        EXPECT_EQ(replaced, !c.replaced.empty());
        EXPECT_EQ(out, replaced ? c.replaced : u"untouched");
    }
    std::u16string out;
    EXPECT_FALSE(Replacer(kMap, false).Replace(nullptr, out, 5));
    // The base replacer keeps every path.
    const TexPathReplacer none;
    // The map's replacer does move this path when its flag is off, so the refusals below come from
    // the base class and not from the path.
    const std::u16string gi = In(Replacer::kToolObjectFolder, u"/light_0.tga");
    EXPECT_FALSE(none.Applies(gi.c_str(), 5));
    EXPECT_FALSE(none.Replace(gi.c_str(), out, 5));
}

// Records the paths the chain is asked for and knows none of them.
class RecordingFactory : public MdlTextureFactory {
public:
    MdlTexture* FindTexture(const zk_wchar* path) override {
        // The path is copied into a string, so the record stays readable after the caller's buffer
        // is gone. The order of calls is kept, and the checks by index rely on it.
        asked.emplace_back(path);
        return nullptr;
    }
    std::vector<std::u16string> asked;
};

class MapObjFactoryTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    // A fixture member outlives the locals of the test body, so the application factory's pointer
    // to it stays valid for as long as that factory exists.
    AppFlverShaderSystem shaders;
};

TEST_F(MapObjFactoryTest, MaterialsLookTheirGiTexturesUpInTheMapsFolderThroughTheWrappedChain) {
    AppFlverResourceFactory app(nullptr, &shaders);
    // Declared outside the inner block, so it is still alive when it is taken off the chain there.
    RecordingFactory chain;
    {
        MapObjFlverResourceFactory factory(kMap, &app, false);
        // Adding goes through to the wrapped factory. The map-object factory's own list stays
        // empty, and look-ups run through the application factory's chain.
        factory.AddTextureFactory(&chain);
        EXPECT_EQ(app.GetFirstTextureFactory(), &chain) << "the wrapped factory keeps the chain";
        EXPECT_EQ(factory.GetFirstTextureFactory(), nullptr);

        const std::u16string gi = In(Replacer::kToolObjectFolder, u"/o1234/light_0.tga");
        const std::u16string diffuse = In(Replacer::kToolObjectFolder, u"/o1234/wall.tga");
        // The entries hold bare pointers into the two strings above, which must live until the
        // last CreateMaterial call that uses them.
        const Flver::FlverMaterialTexture entries[] = {
            {gi.c_str(), u"g_GITexture", 1, 1, 0},
            {diffuse.c_str(), u"g_DiffuseTexture", 1, 1, 0},
        };
        Flver::FlverMaterialDesc desc{0, u"Obj", u"Obj.mtd", nullptr, 0, 2, entries};
        MdlMaterial* made = factory.CreateMaterial(desc);
        // The chain finds neither texture, yet a material is still made: a missing texture does
        // not fail the creation.
        ASSERT_NE(made, nullptr);
        made->Destroy();
        ASSERT_EQ(chain.asked.size(), 2u);
        // Two changes meet here: the replacer swaps the folder, and the look-up asks for .tpf
        // where the material names .tga. The diffuse path gets only the second change.
        EXPECT_EQ(chain.asked[0], u"D:/data/model/map/m12_01_02_03/tex/light_0.tpf");
        EXPECT_EQ(chain.asked[1], In(Replacer::kToolObjectFolder, u"/o1234/wall.tpf"));

        // The application factory alone keeps every path.
        chain.asked.clear();
        // This runs after the map-object factory has built a material, so it also shows that the
        // replacer does not stay behind in the application factory.
        made = app.CreateMaterial(desc);
        ASSERT_NE(made, nullptr);
        made->Destroy();
        ASSERT_EQ(chain.asked.size(), 2u);
        EXPECT_EQ(chain.asked[0], In(Replacer::kToolObjectFolder, u"/o1234/light_0.tpf"));

        // Removal is forwarded as adding was, and leaves the application factory's chain empty.
        factory.RemoveTextureFactory(&chain);
        EXPECT_EQ(app.GetFirstTextureFactory(), nullptr);
    }
    // With no application factory to forward to, the object can still be built and keeps its flag,
    // while creation calls report failure through false or null.
    MapObjFlverResourceFactory orphan(kMap, nullptr, true);
    EXPECT_TRUE(orphan.IsHighQuality());
    ZKGR::ZKVertexBuffer* buffer = nullptr;
    EXPECT_FALSE(orphan.CreateVertexBuffer(buffer, nullptr, 0));
    EXPECT_EQ(orphan.CreateMaterial(Flver::FlverMaterialDesc{0, u"Obj", nullptr, nullptr, 0, 0, nullptr}), nullptr);
}

}  // namespace MapObjFlverResourceFactoryTest
