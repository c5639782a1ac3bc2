// The game's decals: what a DecalParam row makes (alpha, setting, flags, textures), when nothing is
// made, and the lighting and stencil states the renderer adds around each decal draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/DecalArchiveWriter.h"
#include "Fixtures/DecalParamWriter.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/GX/AppDecalResourceObject.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Graphics/Draw/AppDecalManager.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Graphics/Draw/RaveloSceneLighting.h"

namespace AppDecalManagerTestDetail {

const Matrix44 kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Gives each test a texture archive that is ready to use and a parameter table that stays empty
// until Load fills it. The archive holds textures 1 and 2 and no others, so any other number in a
// row stands for a missing texture.
class DecalRowTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        // The base class goes first because the archive below is built with its device.
        GraphicsDeviceTest::SetUp();
        ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
        m_archiveBytes = ZKTest::WriteDecalResourceBinder({
            {"d0001.tpf", ZKTest::MakeDecalTextureContainer({ZKTest::MakeDecalImage(4, 4, 0xFF0000FFu)})},
            {"d0002.tpf", ZKTest::MakeDecalTextureContainer({ZKTest::MakeDecalImage(4, 4, 0xFF00FF00u)})},
        });
        m_archive = new (heap) AppDecalResourceObject(AppDecalManager::kArchivePath, heap, Device());
        // The bytes are kept in a member, so they stay in place for as long as the test runs.
        m_archive->OnFileRead(m_archiveBytes.data(), zk_uint32(m_archiveBytes.size()));
        m_table = new (heap) ParamFileResourceObject(AppDecalManager::kParamPath, nullptr, heap);
    }
    void TearDown() override {
        // The manager lets go of the archive and the table before the base class takes down the
        // graphics set-up they were made with.
        m_manager.HoldResources(nullptr, nullptr);
        GraphicsDeviceTest::TearDown();
    }
    // The table is read, handed to the manager and only then marked as loaded, since AddDecal
    // makes nothing from a table in another state. A second call replaces the rows of the first,
    // so a test must pass each row it still needs. A failed read returns from this helper alone,
    // with the table not handed over.
    void Load(const std::vector<ZKTest::DecalParamRowData>& rows) {
        m_tableBytes = ZKTest::WriteDecalParamTable(rows);
        ASSERT_TRUE(m_table->OnFileRead(m_tableBytes.data(), zk_uint32(m_tableBytes.size())));
        m_manager.HoldResources(m_archive, m_table);
        m_table->SetLoadState(kResourceLoadLoaded);
    }
    // AddDecal gives an id, or -1 when nothing was made, and the id is turned into the decal
    // itself. Tests check the pointer against null before using it.
    const GXDeferredDecal* Add(zk_int32 id, zk_float32 factor) {
        return m_manager.FindDecal(m_manager.AddDecal(id, kIdentity, factor));
    }

    ZKTest::Bytes m_archiveBytes;
    ZKTest::Bytes m_tableBytes;
    AppDecalResourceObject* m_archive = nullptr;
    ParamFileResourceObject* m_table = nullptr;
    AppDecalManager m_manager{ZKKR::GetFallbackHeap()};
};

TEST_F(DecalRowTest, RowAlphaIsScaledTruncatedAndClampedIntoTheColour) {
    ZKTest::DecalParamRowData row;
    row.red = 0x12;
    row.green = 0x34;
    row.blue = 0x56;
    row.alpha = 200;
    Load({row});
    const struct {
        zk_float32 factor;
        zk_uint32 alpha;
    } cases[] = {{0.5f, 100}, {0.999f, 199}, {1.0f, 200}, {2.0f, 255}, {0.0f, 0}, {-1.0f, 0}};
    for (const auto& c : cases) {
        const GXDeferredDecal* decal = Add(1, c.factor);
        ASSERT_NE(decal, nullptr);
        // Alpha sits in the top byte, followed by red, green and blue, so the factor 0.5 gives
        // 0x64123456.
        EXPECT_EQ(decal->GetColour(), c.alpha << 24 | 0x123456u) << c.factor;
    }
}

TEST_F(DecalRowTest, RowFieldsReachTheDecal) {
    ZKTest::DecalParamRowData plain;
    plain.size[0] = 2.0f;
    plain.size[1] = 3.0f;
    plain.size[2] = 4.0f;
    plain.value1 = 7.5f;
    plain.value2 = 0.25f;
    plain.setting = 5;
    plain.firstFlag = 3;  // only 1 and 2 mirror
    ZKTest::DecalParamRowData bumped;
    bumped.id = 2;
    bumped.secondTextureId = 2;
    bumped.setting = -3;
    bumped.firstFlag = 2;
    ZKTest::DecalParamRowData unknownSecond;
    unknownSecond.id = 3;
    // Texture 40 isn't in the archive. A missing second texture only leaves the decal without a
    // normal texture, whereas a missing first texture means that no decal is made.
    unknownSecond.secondTextureId = 40;
    unknownSecond.firstFlag = 1;
    Load({plain, bumped, unknownSecond});

    const GXDeferredDecal* a = Add(1, 1.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetDecalTexture(), m_archive->FindTexture(1));
    EXPECT_EQ(a->GetNormalTexture(), nullptr);
    // The row's size is taken as half extents without being halved, so 3 in the row is 3 in the
    // placement.
    EXPECT_FLOAT_EQ(a->GetPlacement().halfExtents.y, 3.0f);
    EXPECT_FLOAT_EQ(a->GetLifetime(), 7.5f);
    EXPECT_FLOAT_EQ(a->GetParallaxScale(), 0.25f);
    EXPECT_EQ(a->GetLightIndex(), 5);
    EXPECT_FALSE(a->IsMirrored());

    const GXDeferredDecal* b = Add(2, 1.0f);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetNormalTexture(), m_archive->FindTexture(2));
    // Every negative setting is meant to end at this one value. Plain truncation of -3 to 16 bits
    // would give 0xFFFD instead.
    EXPECT_EQ(b->GetLightIndex(), 0xFFFF);  // a negative setting
    EXPECT_TRUE(b->IsMirrored());

    const GXDeferredDecal* c = Add(3, 1.0f);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetNormalTexture(), nullptr);
    EXPECT_TRUE(c->IsMirrored());
}

TEST_F(DecalRowTest, NothingIsMadeWithoutTheTableTheRowOrItsTexture) {
    ZKTest::DecalParamRowData missingTexture;
    missingTexture.id = 4;
    missingTexture.textureId = 9;
    // Load hasn't been called yet, so the manager holds neither the archive nor the table.
    EXPECT_EQ(m_manager.AddDecal(1, kIdentity, 1.0f), -1);  // nothing held
    Load({ZKTest::DecalParamRowData{}, missingTexture});
    EXPECT_EQ(m_manager.AddDecal(7, kIdentity, 1.0f), -1);  // no such row
    EXPECT_EQ(m_manager.AddDecal(4, kIdentity, 1.0f), -1);  // texture 9 not in the archive
    // Row 1 and its texture are both present, so the load state is the one thing that stops the
    // next call. Setting it back lets the same call succeed.
    m_table->SetLoadState(kResourceLoadRequested);
    EXPECT_EQ(m_manager.AddDecal(1, kIdentity, 1.0f), -1);  // table not loaded yet
    m_table->SetLoadState(kResourceLoadLoaded);
    EXPECT_NE(m_manager.AddDecal(1, kIdentity, 1.0f), -1);
    // The failed attempts must not leave entries behind, so only the one successful decal counts.
    EXPECT_EQ(m_manager.GetDecalCount(), 1u);
}

TEST_F(DecalRowTest, ARowShorterThanADecalMakesNothing) {
    ZKTest::ParamTableDescription table = ZKTest::MakeDecalParamTable({ZKTest::DecalParamRowData{}});
    // The row is cut to 20 bytes, less than a decal row needs. The table around it is still well
    // formed and reads successfully, so it is AddDecal that has to notice the short row.
    table.rows[0].data.resize(20);
    m_tableBytes = ZKTest::WriteParamTable(table).bytes;
    ASSERT_TRUE(m_table->OnFileRead(m_tableBytes.data(), zk_uint32(m_tableBytes.size())));
    // Load writes complete rows, so its steps are repeated by hand, in the same order, for the cut
    // table.
    m_manager.HoldResources(m_archive, m_table);
    m_table->SetLoadState(kResourceLoadLoaded);
    EXPECT_EQ(m_manager.AddDecal(1, kIdentity, 1.0f), -1);
}

// Logs the textures, render states and device callbacks around a decal draw.
class DecalDrawLog : public GXDrawPassTestSupport::LoggingContext {
public:
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase*) override {
        Add("tex " + std::to_string(sampler));
        return true;
    }
    // The callback is recognised by its address and only logged, never run, so the test needs no
    // real device context behind it.
    void CallWithDeviceContext(DeviceContextFunction function, void*, void*) override {
        if (function == &ApplySceneLightConstants) Add("light");
        if (function == &ApplySceneFogConstants) Add("fog");
    }
    // Every request gets the same 1024 bytes, so a new one overwrites the last. Larger sizes or
    // stricter alignments get null.
    void* AllocScratch(zk_uint32 size, zk_uint32 alignment) override {
        return size <= sizeof(scratch) && alignment <= 16 ? scratch : nullptr;
    }
    zk_uintptr GetScratchMark() override { return 0; }
    void SetScratchMark(zk_uintptr) override {}
    // The whole line has to match, so a search for "light" doesn't find a longer line that
    // contains it.
    bool Has(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    alignas(16) unsigned char scratch[1024];
};

TEST_F(DecalRowTest, OnlyTypesOneAndTwoGetLightingButEveryTypeGetsTheStencilTest) {
    RaveloDrawSystem drawSystem(ZKKR::GetFallbackHeap());
    ASSERT_NE(drawSystem.GetOwnSceneLighting(), nullptr);
    // The lighting is initialised before the renderer draws with it and is finalised at the end of
    // the test.
    drawSystem.GetOwnSceneLighting()->Initialize();
    AppDeferredDecalRenderer renderer(&drawSystem);
    ZKTest::DecalParamRowData row;
    row.setting = 3;
    Load({row});
    GXDeferredDecal* decal = m_manager.FindDecal(m_manager.AddDecal(1, kIdentity, 1.0f));
    ASSERT_NE(decal, nullptr);
    const std::vector<std::string> stencil = {"rs 9=1",  "rs 10=0",   "rs 11=2", "rs 15=0", "rs 16=0",
                                              "rs 17=0", "rs 12=1", "rs 13=255", "rs 14=0"};
    for (zk_uint32 type : {0u, 1u, 2u, 3u}) {
        // A new log for each type keeps the lines of one draw from satisfying the checks of the
        // next.
        DecalDrawLog log;
        GXDrawExecContext exec(&log);
        renderer.DrawDecal(&m_manager, &exec, type, decal, 0);
        const bool lit = type == 1 || type == 2;
        EXPECT_EQ(log.Has("tex 12"), lit) << type;
        EXPECT_EQ(log.Has("ss 12/4=2"), lit) << type;
        EXPECT_EQ(log.Has("light"), lit) << type;
        EXPECT_EQ(log.Has("fog"), lit) << type;
        // The nine states must appear next to each other and in this order, as the search looks
        // for one unbroken run. Reaching the end of the log means that it wasn't found.
        auto first = std::search(log.log.begin(), log.log.end(), stencil.begin(), stencil.end());
        EXPECT_NE(first, log.log.end()) << type;
        // Reading the last line of an empty log would be undefined, so the test has to stop here
        // if nothing was logged.
        ASSERT_FALSE(log.log.empty());
        // The sequence began by setting state 9 to 1, and the draw has to end by putting it back
        // to 0 so that later draws don't inherit the stencil test.
        EXPECT_EQ(log.log.back(), "rs 9=0") << type;
    }
    // A light index outside the twelve records applies no light record.
    ZKTest::DecalParamRowData far;
    far.id = 2;
    // A negative setting becomes light index 0xFFFF, far beyond the twelve records.
    far.setting = -1;
    Load({row, far});
    GXDeferredDecal* unlit = m_manager.FindDecal(m_manager.AddDecal(2, kIdentity, 1.0f));
    ASSERT_NE(unlit, nullptr);
    DecalDrawLog log;
    GXDrawExecContext exec(&log);
    // Type 1 normally gets both lighting and fog. With no valid light record just the light
    // constants are left out, and the fog constants are still applied.
    renderer.DrawDecal(&m_manager, &exec, 1, unlit, 0);
    EXPECT_FALSE(log.Has("light"));
    EXPECT_TRUE(log.Has("fog"));
    drawSystem.GetOwnSceneLighting()->Finalize();
}

TEST(AppDecalManager, GameManagerHooksSetPassesIntensityAndKeepTheGivenRenderer) {
    // The renderer is declared outside the inner block so that it outlives the first manager and
    // can be handed to a second one.
    AppDeferredDecalRenderer renderer;
    {
        AppDecalManager manager(nullptr);
        manager.SetRenderer(&renderer);
        manager.SetDrawParameters(9, 19);
        manager.SetFadeFactor(0.25f);
        EXPECT_EQ(manager.GetRenderer(), &renderer);
        // The fade factor is read back as the manager's intensity, so the two are one value.
        EXPECT_FLOAT_EQ(manager.GetIntensity(), 0.25f);
        manager.BeginLoad();  // no resource manager: nothing held, nothing to wait for
        EXPECT_EQ(manager.GetArchive(), nullptr);
        EXPECT_TRUE(manager.PollShaders() == false);
        manager.End();
    }
    // The manager went without deleting the renderer it was given (a second delete would fail
    // under the sanitizers); the renderer still works.
    AppDecalManager second(nullptr);
    second.SetRenderer(&renderer);
    EXPECT_EQ(second.GetRenderer(), &renderer);
}

}  // namespace AppDecalManagerTestDetail
