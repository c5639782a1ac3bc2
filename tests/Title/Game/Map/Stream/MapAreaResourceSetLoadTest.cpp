// Two areas' resource sets over real files ("map:" behind the test's folder, read through the file
// loading service): each layout loads, each map-model archive joins the one "mapbnd" multi-mount,
// and each acb is read through it by its own map's name; the releases take the members out again.
#include "Title/Source/Game/Map/Stream/MapAreaResourceSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "Fixtures/AppModelDataWriter.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/MsbWriter.h"
#include "Framework/Resource/FileLoadingTestSupport.h"
#include "Framework/Source/Resource/MountDeviceCap.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/Sound/SoundModule.h"
#include "Title/Source/Graphics/AppModel/AcbFileCap.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/Map/Stream/MapAreaFileCaps.h"
#include "Title/Source/Graphics/AppModel/MapResourceObjects.h"
#include "Title/Source/Graphics/Filter/FilterModule.h"

namespace MapAreaResourceSetLoadTest {

using ResourceSet = MapAreaResourceSet;

// The sets ask this before they request anything. A constant yes stands in for a running sound
// manager, which these tests do not create.
bool SoundReady() { return true; }

class ResourceSetLoadTest : public FileLoadingTestSupport::ServiceTest {
protected:
    void SetUp() override {
        // The static initialiser runs once per process, so the modules are registered for the
        // first test and not again for later ones.
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            ZKRS::RegisterResourceModule();
            ZKIOD::RegisterBinderModule();
            RegisterFrameworkResourceModule();
            RegisterTitlePhysicsModule();
            RegisterTitleFilterModule();
            RegisterTitleSoundModule();
            RegisterTitleAppModelModule();
            return true;
        }();
        (void)registered;
        ServiceTest::SetUp();
        ASSERT_TRUE(Start());
        // The sets ask for paths that begin with "map:/". The alias sends these to the title
        // folder, so the sets need no special paths for the test. TearDown points the name back at
        // itself.
        ASSERT_TRUE(ZKIO::SetPathAlias(u"map", u"title:/"));
        ResourceSet::SetSoundReadyQuery(&SoundReady);
    }
    void TearDown() override {
        ResourceSet::SetSoundReadyQuery(nullptr);
        // The manager lets go of its files before the base fixture is torn down, while the loading
        // service those files were read through is still up.
        manager.ReleaseAll();
        ZKIO::SetPathAlias(u"map", u"map:/");
        ServiceTest::TearDown();
    }

    void Write(const std::string& name, const ZKTest::Bytes& bytes) {
        // The names contain folders, and writing a file does not create them.
        std::filesystem::create_directories(std::filesystem::path(folder.Native(name)).parent_path());
        ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native(name), bytes));
    }
    // A map's layout and its map-model archive holding its acb (one entry per acb name).
    void WriteMap(const std::string& map, const std::u16string& acbEntry) {
        // An empty layout is enough: the tests need the file to load, not to hold parts.
        Write("map/" + map + "/" + map + ".msb", ZKTest::WriteMsb(ZKTest::MsbLayoutSpec{}).bytes);
        ZKTest::Binder4Options options;
        // The archive is written as a pair: the header goes to the .mapbhd file and the contents
        // to the .mapbdt file beside it. The magic is four characters copied without a terminator.
        options.oneBlock = false;
        std::copy_n("BHF4", 4, options.magic);
        ZKTest::Binder4Writer writer(options);
        ZKTest::AcbSpec acb;
        acb.entries.push_back({acbEntry});
        // The entry's name holds the map's folder and file name, which is how the set finds the
        // acb again through the shared mount.
        writer.AddEntry(map + "\\" + map + ".acb", ZKTest::WriteAcbFile(acb), ZKTest::kBinder4EntryPresent, 1);
        const ZKTest::Binder4File file = writer.Build();
        Write("model/map/" + map + ".mapbhd", file.bytes);
        Write("model/map/" + map + ".mapbdt", file.data);
    }
    // Updates both sets, each time letting the loader finish what was asked, until both are held.
    bool HoldBoth(ResourceSet& a, ResourceSet& b) {
        // The sets advance one step per update and new files are asked for along the way, so
        // updating and draining must alternate. The limit of 40 rounds turns a set that never gets
        // held into a failure instead of an endless loop.
        for (int i = 0; i < 40; ++i) {
            a.SetWanted(true);
            b.SetWanted(true);
            a.Update();
            b.Update();
            if (!Drain()) return false;
            if (a.IsHeld() && b.IsHeld()) return true;
        }
        return false;
    }

    ZKTest::DiskTestFolder folder;
    // Declared after the folder and so destroyed before it.
    AppResourceManager manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
};

TEST_F(ResourceSetLoadTest, TwoAreasShareTheModelMountAndEachReadsItsOwnAcbThroughIt) {
    // The two acbs hold different entries, so finding the right one proves which map's file was
    // read through the mount.
    WriteMap("m12_01_00_00", u"obj\\first.sib");
    WriteMap("m12_02_00_00", u"obj\\second.sib");
    {
        // The map numbers are the bytes of the id: 0x0C010000 is m12_01_00_00 and 0x0C020000 is
        // m12_02_00_00. Both sets live in an inner block and are gone before the manager is purged
        // below.
        ResourceSet first(ZKKR::GetFallbackHeap(), 0x0C010000, &manager);
        ResourceSet second(ZKKR::GetFallbackHeap(), 0x0C020000, &manager);
        ASSERT_TRUE(HoldBoth(first, second));

        struct Case {
            ResourceSet* set;
            const char16_t* entry;
        };
        const Case cases[] = {{&first, u"first.sib"}, {&second, u"second.sib"}};
        BndMultiMountDeviceCap* mount = nullptr;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.set->GetMapId());
            EXPECT_EQ(c.set->GetHolder(ResourceSet::kLayout)->GetLoadState(), kResourceLoadLoaded);
            auto* archive = static_cast<MapbhdMultiMountFileCap*>(c.set->GetHolder(ResourceSet::kModelArchive));
            EXPECT_EQ(archive->GetLoadState(), kResourceLoadLoaded);
            // The first case records the mount and the second is compared with it.
            if (mount == nullptr) mount = archive->GetMultiMount();
            EXPECT_EQ(archive->GetMultiMount(), mount) << "one multi-mount for every map";
            auto* acb = static_cast<AcbFileCap*>(c.set->GetHolder(ResourceSet::kAcb));
            ASSERT_NE(acb, nullptr);
            EXPECT_EQ(acb->GetLoadState(), kResourceLoadLoaded);
            // The entry was written as "obj\first.sib" and is found by its file name without the
            // folder.
            EXPECT_NE(acb->GetAssetConfig().FindEntry(c.entry), nullptr);
            MapAreaResourceView view;
            c.set->GetView(&view);
            EXPECT_NE(view.layout, nullptr);
            EXPECT_EQ(view.assetConfig, &acb->GetAssetConfig());
            // Files the folder does not hold failed, and count as finished.
            EXPECT_EQ(c.set->GetHolder(ResourceSet::kEventParam)->GetLoadState(), kResourceLoadFailed);
            // A file that failed gives the view an empty table, so the area can read the view
            // without asking for load states.
            EXPECT_EQ(view.eventParam.GetData(), nullptr);
        }
        ASSERT_NE(mount, nullptr);
        EXPECT_EQ(mount->GetMemberCount(), 2u);

        // Releasing one set takes out that map's member alone. The mount itself stays, because the
        // other map's archive still uses it.
        first.ReleaseAll();
        EXPECT_EQ(mount->GetMemberCount(), 1u);
        EXPECT_EQ(manager.Find(u"map:/model/map/m12_01_00_00.mapbhd",
                               ZKRF::GetRuntimeClassOf<MapbhdMultiMountFileCap>()),
                  nullptr);
        second.ReleaseAll();
        EXPECT_EQ(mount->GetMemberCount(), 0u);
    }
    // The mount pointer must not be used from here on: with its last member gone the mount is
    // unused, and the purge removes it from the manager.
    manager.PurgeUnused();
    EXPECT_EQ(manager.Find(u"mapbnd", ZKRF::GetRuntimeClassOf<BndMultiMountDeviceCap>()), nullptr);
}

}  // namespace MapAreaResourceSetLoadTest
