// The sample folder's effect binders, read back through the game's BND4 and DCX readers: each
// path the model test scene names is there, plain or compressed as its name says, with its
// resident effect (a whole effect file the effect library reads, keyed by the entry's id; the
// common binder holds the hit effect too), its texture container and the shader binder's programs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"
#include "Fixtures/FXEffectArchive.h"
#include "Fixtures/SampleTitleFolder.h"
#include "Fixtures/SampleWorldHitEffect.h"
#include "Fixtures/SfxBinderWriter.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Title/Source/Game/World/Manager/ModelTestScene.h"

namespace SfxSampleBindersTestDetail {

using ZKTest::Bytes;

class SfxSampleBinders : public ::testing::Test {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    }
    void TearDown() override { FFX::FXSystemShutdown(); }

    // The whole uncompressed image of a DCX file; empty when the stream refuses it.
    static Bytes Inflate(const Bytes& file) {
        ZKCM::ZKSimpleDecompressionUtility::AutoProfileDecStream dcx;
        dcx.Initialize(nullptr);
        if (!dcx.Begin(file.data(), static_cast<zk_uint32>(file.size()), nullptr)) return {};
        Bytes out(dcx.GetUncompressedSize());
        dcx.End();
        if (out.empty() || !dcx.Begin(file.data(), static_cast<zk_uint32>(file.size()), out.data(),
                                      static_cast<zk_uint32>(out.size()), nullptr))
            return {};
        zk_int32 result = 0;
        for (int calls = 0; calls < 8 && (result = dcx.Decompress(false)) == 0; ++calls) {
        }
        return result == 1 ? out : Bytes();
    }

    struct Entry {
        std::string name;
        Bytes bytes;
    };
    // Every entry of a BND4 image, in index order; none when the reader refuses it.
    static std::vector<Entry> Entries(const Bytes& image) {
        BinderMemoryReader reader(nullptr);
        std::vector<Entry> entries;
        if (!reader.Open(image.data(), static_cast<zk_uint32>(image.size()))) return entries;
        for (zk_uint32 i = 0; reader.SeekEntry(i); ++i) {
            Entry entry;
            entry.name = reader.GetEntryNameNarrow() != nullptr ? reader.GetEntryNameNarrow() : "";
            entry.bytes.resize(reader.GetReadableEntrySize());
            entry.bytes.resize(reader.ReadEntryInto(entry.bytes.data(), static_cast<zk_uint32>(entry.bytes.size())));
            entries.push_back(entry);
        }
        return entries;
    }
};

TEST_F(SfxSampleBinders, EveryNamedBinderHoldsItsResidentEffectAndTheResourceBindersATexture) {
    const std::vector<ZKTest::SampleSfxBinder> binders = ZKTest::SampleSfxBinders();
    std::set<std::string> paths;
    for (const ZKTest::SampleSfxBinder& binder : binders) paths.insert(binder.path);
    std::set<std::string> named;
    for (bool high : {false, true})
        for (zk_int32 i = 0; i < ModelTestSceneImpl::kEffectArchiveCount; ++i) {
            std::string path;
            for (const zk_wchar* at = ModelTestSceneImpl::EffectArchives(high)[i]; *at != 0; ++at)
                path.push_back(static_cast<char>(*at));
            named.insert(path);
        }
    named.insert("title:/shader/SfxShader.bnd");
    EXPECT_EQ(paths, named);
    ASSERT_EQ(binders.size(), 5u);

    struct Expected {
        const char* path;
        bool compressed;
        zk_int32 effect;
        bool texture;
        // Effects after the resident one: the common binder holds the hit effect, the fixed blood
        // message's effect and a white summon sign's appear and main effects.
        std::vector<zk_int32> more;
    } expected[] = {
        {"title:/sfx/sfxcommon.ffxbnd", false, 2000, false,
         {ZKTest::kSampleHitEffectId, ZKTest::kSampleBloodMessageEffectId, ZKTest::kSampleSummonSignAppearEffectId,
          ZKTest::kSampleSummonSignEffectId}},
        {"title:/sfx/sfx9999.ffxbnd.dcx", true, 2001, false, {}},
        {"title:/sfx/sfx9999res.ffxbnd", false, 2002, true, {}},
        {"title:/sfx_hq/sfx9999hqres.ffxbnd", false, 2002, true, {}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.path);
        const ZKTest::SampleSfxBinder* binder = nullptr;
        for (const ZKTest::SampleSfxBinder& b : binders) binder = b.path == e.path ? &b : binder;
        ASSERT_NE(binder, nullptr);
        const Bytes image = e.compressed ? Inflate(binder->bytes) : binder->bytes;
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(Entries(binder->bytes).empty(), e.compressed);  // only the inflated form opens
        const std::vector<Entry> entries = Entries(image);
        const zk_int32 effects = 1 + static_cast<zk_int32>(e.more.size());
        ASSERT_EQ(entries.size(), static_cast<size_t>(effects + (e.texture ? 1 : 0)));
        for (zk_int32 i = 0; i < effects; ++i) {
            const zk_int32 effect = i == 0 ? e.effect : e.more[static_cast<size_t>(i - 1)];
            EXPECT_EQ(entries[i].name, "effect\\" + ZKTest::SfxEffectFileName(effect));
            ZKTest::LoadedEffect loaded =
                ZKTest::LoadEffectArchive(entries[i].bytes.data(), entries[i].bytes.size(), true);
            ASSERT_TRUE(loaded.ok);
            ASSERT_NE(loaded.root, nullptr);
            EXPECT_EQ(loaded.root->GetKey(), effect);
            ZKSZ::DestroyOwned(loaded.root);
        }
        if (e.texture) {
            EXPECT_EQ(entries[1].name, "tex\\s900001.tpf");
            ASSERT_GE(entries[1].bytes.size(), 4u);
            EXPECT_EQ(std::string(entries[1].bytes.begin(), entries[1].bytes.begin() + 4), std::string("TPF\0", 4));
        }
    }
}

TEST_F(SfxSampleBinders, TheShaderBinderHoldsBothProgramsOfEachStemAsTheDeviceTakesThem) {
    const std::vector<ZKTest::SampleSfxBinder> binders = ZKTest::SampleSfxBinders();
    ASSERT_FALSE(binders.empty());
    const ZKTest::SampleSfxBinder& shaders = binders.back();
    EXPECT_EQ(shaders.path, "title:/shader/SfxShader.bnd");
    const std::vector<Entry> entries = Entries(shaders.bytes);
    ASSERT_EQ(entries.size(), 242u);
    EXPECT_EQ(entries[0].name, "shader\\SfxSimpleSprite_Default.vpo");
    EXPECT_EQ(entries[1].name, "shader\\SfxSimpleSprite_Default.fpo");
    EXPECT_EQ(entries[241].name, "shader\\SfxRadialBlur.fpo");
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        ASSERT_EQ(entry.bytes.size(), 8u);
        const bool pixel = entry.name.back() == 'o' && entry.name[entry.name.size() - 3] == 'f';
        // The version token's high half names the kind; the end token closes the program.
        EXPECT_EQ(entry.bytes[3], 0xFF);
        EXPECT_EQ(entry.bytes[2], pixel ? 0xFF : 0xFE);
        EXPECT_EQ(entry.bytes[4], 0xFF);
        EXPECT_EQ(entry.bytes[5], 0xFF);
    }
}

}  // namespace SfxSampleBindersTestDetail
