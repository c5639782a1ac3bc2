// The map texture manager over a recording file source: which paths it claims and how claims
// share textures, the area registrations, the states a texture walks through as its high users
// come and go and its files load or fail, GI textures at their single resolution, and the end of
// textures nobody holds.
#include "Title/Source/Game/Map/Model/MapTextureManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Resource/TextureTestSupport.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"

namespace MapTextureManagerTest {

// The tests run a manager against a file source whose files change load state only when a test
// sets it, so every step of a texture can be observed. An area is registered for a map id, a path
// claims a texture, and each Update moves the texture one step further according to its users and
// the load states of its files. The fixture holds claimed textures by reference, since an unheld
// one goes at the next Update. The later tests swap in real TPF containers or a whole map manager
// to check the same steps from end to end.
constexpr zk_int32 kM10_02 = 0x0A020000;

// A file whose load stays requested until the test ends it.
class PendingTexture final : public TextureResourceObject {
public:
    explicit PendingTexture(const zk_wchar* name) : TextureResourceObject(name, nullptr) {}
    // Does nothing on purpose: taking the file into use leaves its load state alone, so a texture
    // waits until the test calls SetLoadState.
    void DoLoad() override {}
};

// Hands out one pending file per kind and name, each with a texture of its own; records the
// requests. Holds a reference of each file until it goes.
class Source final : public MapTextureSource {
public:
    enum Kind { kLow, kGi, kHigh };
    // Gives back the one reference per file that Get took; a file still referenced by a texture
    // lives on after this.
    ~Source() override {
        for (auto& entry : files) entry.second->Release();
    }
    ResourceObject* GetLowTexture(zk_int32 mapId, const zk_wchar* name) override {
        return Get(kLow, mapId, name);
    }
    ResourceObject* GetGiTexture(zk_int32 mapId, const zk_wchar* name) override {
        return Get(kGi, mapId, name);
    }
    ResourceObject* GetHighTexture(zk_int32 mapId, const zk_wchar* name) override {
        return Get(kHigh, mapId, name);
    }

    ResourceObject* Get(Kind kind, zk_int32 mapId, const zk_wchar* name) {
        // The request is recorded before the missing check, so refused and repeated requests
        // appear in the list too.
        requests.push_back({kind, mapId, name});
        if (missing) return nullptr;
        // The map id is not part of the key: two textures with the same file name get the same
        // file, even when different areas own them.
        const std::pair<int, std::u16string> key{kind, name};
        auto found = files.find(key);
        if (found != files.end()) return found->second;
        auto* file = new (ZKKR::GetFallbackHeap()) PendingTexture(name);
        auto* texture = new Texture2D(nullptr);
        file->SetTexture(texture);
        // The file keeps its own reference to the texture, so the one from creation is dropped
        // here and the texture lives as long as the file needs it.
        texture->Release();
        // The source's own reference. It keeps the file readable by the tests after the map
        // texture has gone, and makes a file in use by one texture count 2.
        file->AddReference();
        files[key] = file;
        return file;
    }
    // Looks up only: it returns null for a file that was never asked for, and neither creates one
    // nor adds a request.
    PendingTexture* File(Kind kind, const std::u16string& name) {
        auto found = files.find({kind, name});
        return found != files.end() ? found->second : nullptr;
    }

    struct Request {
        Kind kind;
        zk_int32 mapId;
        std::u16string name;
    };
    std::vector<Request> requests;
    std::map<std::pair<int, std::u16string>, PendingTexture*> files;
    bool missing = false;
};

class MapTextureManagerTest : public ::testing::Test {
protected:
    // A claimed texture held as a model material holds it.
    MapTexture* Hold(const zk_wchar* path) {
        MapTexture* texture = manager.CreateTexture(path);
        if (texture != nullptr) {
            // CreateTexture hands out no reference for the caller. Without this one the texture
            // would be dropped at the next Update and the tests would read a dead object.
            texture->AddRef();
            held.push_back(texture);
        }
        return texture;
    }
    // Runs before the fixture's members are destroyed, so the textures are let go while the
    // manager and the source still exist.
    void TearDown() override {
        for (MapTexture* texture : held) texture->Unref();
        held.clear();
    }
    // The states after each of count updates.
    std::vector<zk_uint32> States(MapTexture* texture, int count) {
        std::vector<zk_uint32> states;
        for (int i = 0; i < count; ++i) {
            manager.Update();
            states.push_back(texture->GetState());
        }
        return states;
    }

    // Must stay declared before the manager: members are destroyed in reverse order, so the
    // manager lets go of its files before the source releases them.
    Source source;
    MapTextureManager manager{ZKKR::GetFallbackHeap(), &source};
    // Stand for the areas: the manager never looks inside its owners.
    int areaA = 0, areaB = 0;
    // Only the address matters. The two ints give two different pointers that the tests compare
    // with GetOwner and FindOwner.
    MapAreaCtrl* ownerA = reinterpret_cast<MapAreaCtrl*>(&areaA);
    MapAreaCtrl* ownerB = reinterpret_cast<MapAreaCtrl*>(&areaB);
    std::vector<MapTexture*> held;
};

TEST_F(MapTextureManagerTest, PathsOfOneMapFolderShareATextureByFileNameInAnyCase) {
    // Registration comes first, because a path whose map has no registered area is refused, as the
    // m10_03 row below shows.
    manager.RegisterArea(kM10_02, ownerA);
    MapTexture* wall = Hold(u"N:\\data\\map\\m10_02_00_00\\tex\\wall.tga");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->GetOwner(), ownerA);
    EXPECT_EQ(wall->GetMapId(), kM10_02);
    EXPECT_EQ(std::u16string(wall->GetName()), u"wall");
    EXPECT_EQ(wall->GetKind(), 2);
    struct Case {
        const zk_wchar* path;
        bool same;  // else null
    };
    // Rows marked true must return the very texture made above, not an equal one; the others must
    // return null without creating anything.
    const Case cases[] = {
        {u"N:\\data\\map\\m10_02_00_00\\wall.tga", true},       // the map folder itself
        {u"/m10_02_00_00/TEX/WALL.TGA", true},                  // any case, forward slashes
        {u"x:/m10_02_00_00/tex/Wall.dds", true},                // the key has no extension
        {u"wall.tga", false},                                   // no folder
        {u"tex\\wall.tga", false},                              // no map folder above "tex"
        {u"N:\\map\\m10_03_00_00\\tex\\wall.tga", false},       // no area registered
        {u"N:\\map\\m10_02\\tex\\wall.tga", false},             // folder name too short
        {u"N:\\map\\m10_0x_00_00\\wall.tga", false},            // no digits where the map has them
        {u"N:\\map\\m10_02_00_00\\tex\\sub\\wall.tga", false},  // "sub" is no map name
        {u"N:\\map\\m10_02_00_00\\tex\\", false},               // no file name
    };
    for (const Case& c : cases) {
        // Not held: a matching row returns the texture already held, and the other rows return
        // null.
        MapTexture* found = manager.CreateTexture(c.path);
        EXPECT_EQ(found, c.same ? wall : nullptr)
            << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
    }
    MapTexture* floor = Hold(u"N:\\data\\map\\m10_02_00_00\\tex\\floor.tga");
    EXPECT_NE(floor, wall);
    EXPECT_EQ(manager.Count(MapTextureManager::kPendingOrdinary), 2u);
    EXPECT_TRUE(manager.IsDirty());
    // An ordinary texture names its low texture and its full file; nothing loads yet.
    ASSERT_EQ(source.requests.size(), 4u);
    // The four requests are a low and a full file for wall, then the same for floor. The three
    // shared claims and the seven refused paths asked for nothing.
    EXPECT_EQ(source.requests[0].kind, Source::kLow);
    // The source is asked with the extension from the path, although the texture's own name is
    // just "wall".
    EXPECT_EQ(source.requests[0].name, u"wall.tga");
    EXPECT_EQ(source.requests[1].kind, Source::kHigh);
    // Claiming only names the file. Its use count rises when an Update starts the load.
    EXPECT_EQ(source.File(Source::kLow, u"wall.tga")->GetUseCount(), 0u);
    // Compared as a whole word, so no further flag, such as kHighInUse, may be set before the
    // first Update.
    EXPECT_EQ(wall->GetStateWord(), MapTexture::kWantsLow | MapTexture::kKeepLow);
}

TEST_F(MapTextureManagerTest, TheNewerAreaOfAMapOwnsNewTexturesAndIsUnregisteredFirst) {
    manager.RegisterArea(kM10_02, ownerA);
    MapTexture* first = Hold(u"/m10_02_00_00/tex/wall.tga");
    // A second registration for the same map does not replace the first; it goes in front of it
    // and hides it until it is unregistered.
    manager.RegisterArea(kM10_02, ownerB);
    EXPECT_EQ(manager.FindOwner(kM10_02), ownerB);
    MapTexture* second = Hold(u"/m10_02_00_00/tex/wall.tga");
    ASSERT_NE(second, nullptr);
    // Sharing is per owner: the same map and file name claimed under the new area make a second
    // texture beside the first.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetOwner(), ownerB);
    // Takes only the map id, so which area goes is decided by order: the newest, here ownerB.
    manager.UnregisterArea(kM10_02);
    EXPECT_EQ(manager.FindOwner(kM10_02), ownerA);
    // With ownerA in front again, the lookup finds the texture made under it, still alive because
    // the fixture holds it.
    EXPECT_EQ(manager.CreateTexture(u"/m10_02_00_00/tex/wall.tga"), first);
    manager.UnregisterArea(kM10_02);
    manager.UnregisterArea(kM10_02);  // none left: nothing happens
    EXPECT_EQ(manager.FindOwner(kM10_02), nullptr);
    // The first wall texture still exists, but without a registered area the claim is refused
    // before any sharing.
    EXPECT_EQ(manager.CreateTexture(u"/m10_02_00_00/tex/wall.tga"), nullptr);
}

TEST_F(MapTextureManagerTest, TheLastHighUserLeavingWhileTheFullFileLoadsDropsBackToLow) {
    manager.RegisterArea(kM10_02, ownerA);
    MapTexture* wall = Hold(u"/m10_02_00_00/tex/wall.tga");
    PendingTexture* low = source.File(Source::kLow, u"wall.tga");
    PendingTexture* high = source.File(Source::kHigh, u"wall.tga");
    // State 1 waits for the low file and repeats for as many updates as the file stays pending.
    EXPECT_EQ(States(wall, 2), (std::vector<zk_uint32>{1, 1}));
    EXPECT_EQ(low->GetUseCount(), 1u);
    low->SetLoadState(kResourceLoadLoaded);
    // State 2 is settled at low: the low file's texture is shown and the texture leaves the
    // pending list.
    EXPECT_EQ(States(wall, 1), (std::vector<zk_uint32>{2}));
    EXPECT_EQ(wall->GetTextureObject(), low->GetTexture());
    EXPECT_FALSE(manager.HasPendingTextures());
    EXPECT_EQ(manager.Count(MapTextureManager::kSettledOrdinary), 1u);

    wall->AddUser(0);
    wall->AddUser(1);  // other kinds are not counted
    EXPECT_EQ(wall->GetUserCount(0), 1);
    EXPECT_EQ(wall->GetUserCount(1), 1);
    EXPECT_EQ(wall->GetUserCount(2), -1);
    // Adding a user of kind 0 makes the settled texture pending at once, before any Update has
    // run.
    EXPECT_TRUE(manager.HasPendingTextures());
    // State 4 waits for the full file, which is now in use, while the low file stays loaded.
    EXPECT_EQ(States(wall, 2), (std::vector<zk_uint32>{4, 4}));
    EXPECT_EQ(high->GetUseCount(), 1u);
    // The full file is still loading here, so the texture must give up a load that has not ended.
    wall->RemoveUser(0);
    // The way back takes two updates: 6 for one step, then 2. By then the use of the full file has
    // been returned.
    EXPECT_EQ(States(wall, 2), (std::vector<zk_uint32>{6, 2}));
    EXPECT_EQ(high->GetUseCount(), 0u);
    EXPECT_EQ(wall->GetStateWord() & MapTexture::kHighInUse, 0u);
    EXPECT_EQ(wall->GetTextureObject(), low->GetTexture());
    EXPECT_FALSE(manager.HasPendingTextures());

    // A removal without a user leaves the count at zero.
    wall->RemoveUser(0);
    // The count stops at zero. If it fell to -1, the next real user would only bring it back to 0
    // and would not be seen.
    EXPECT_EQ(wall->GetUserCount(0), 0);
    EXPECT_FALSE(manager.HasPendingTextures());
}

TEST_F(MapTextureManagerTest, AFailedFullLoadShowsTheErrorTextureUntilTheUsersLeave) {
    manager.RegisterArea(kM10_02, ownerA);
    MapTexture* wall = Hold(u"/m10_02_00_00/tex/wall.tga");
    PendingTexture* low = source.File(Source::kLow, u"wall.tga");
    PendingTexture* high = source.File(Source::kHigh, u"wall.tga");
    manager.Update();
    low->SetLoadState(kResourceLoadLoaded);
    wall->AddUser(0);
    // Two users, so that the test can tell one of them leaving from the last one leaving.
    wall->AddUser(0);
    // The users were there before the low file was noticed as loaded, yet the texture passes
    // through 2 before it goes on to 4.
    EXPECT_EQ(States(wall, 2), (std::vector<zk_uint32>{2, 4}));
    high->SetLoadState(kResourceLoadFailed);
    // State 5 ends the full load whether it failed or succeeded; ShowsFallback tells the two
    // apart. Compare the successful load at the end of this test.
    EXPECT_EQ(States(wall, 1), (std::vector<zk_uint32>{5}));
    EXPECT_TRUE(wall->ShowsFallback());
    EXPECT_FALSE(manager.HasPendingTextures());
    wall->RemoveUser(0);
    EXPECT_FALSE(manager.HasPendingTextures());  // one user is still there
    EXPECT_TRUE(wall->ShowsFallback());
    wall->RemoveUser(0);
    // A failed full load is left the same way as a running one: 6, then 2, with the low texture
    // shown again.
    EXPECT_EQ(States(wall, 2), (std::vector<zk_uint32>{6, 2}));
    EXPECT_FALSE(wall->ShowsFallback());
    EXPECT_EQ(wall->GetTextureObject(), low->GetTexture());

    // The full file loads on a later visit.
    wall->AddUser(0);
    // The earlier failure does not stick. A new user makes the texture wait in state 4 again, and
    // this time the load can succeed.
    EXPECT_EQ(States(wall, 1), (std::vector<zk_uint32>{4}));
    high->SetLoadState(kResourceLoadLoaded);
    EXPECT_EQ(States(wall, 1), (std::vector<zk_uint32>{5}));
    EXPECT_EQ(wall->GetTextureObject(), high->GetTexture());
}

TEST_F(MapTextureManagerTest, AGiTextureWithHighUsersSettlesAtItsSingleResolution) {
    manager.RegisterArea(kM10_02, ownerA);
    MapTexture* gi = Hold(u"/m10_02_00_00/tex/M1000_GI_03.tga");
    ASSERT_NE(gi, nullptr);
    EXPECT_TRUE(gi->IsGi());
    // A GI texture asks for one file, where an ordinary one asks for two.
    ASSERT_EQ(source.requests.size(), 1u);
    EXPECT_EQ(source.requests[0].kind, Source::kGi);
    EXPECT_EQ(source.requests[0].name, u"M1000_GI_03.tga");
    EXPECT_EQ(manager.Count(MapTextureManager::kPendingGi), 1u);
    gi->AddUser(0);
    // The user is counted, but the wish for high is not set: masking both wish flags leaves
    // kWantsLow alone.
    EXPECT_EQ(gi->GetStateWord() & (MapTexture::kWantsLow | MapTexture::kWantsHigh), MapTexture::kWantsLow);
    PendingTexture* file = source.File(Source::kGi, u"M1000_GI_03.tga");
    manager.Update();
    file->SetLoadState(kResourceLoadLoaded);
    // With a high user present an ordinary texture would go on to 4 here; a GI texture stays
    // settled at 2.
    EXPECT_EQ(States(gi, 3), (std::vector<zk_uint32>{2, 2, 2}));
    EXPECT_EQ(gi->GetTextureObject(), file->GetTexture());
    EXPECT_EQ(manager.Count(MapTextureManager::kSettledGi), 1u);
    EXPECT_FALSE(manager.HasPendingTextures());
    EXPECT_EQ(gi->GetUserCount(0), 1);
}

TEST(MapTextureNames, GiStemsHaveTheirFourShapes) {
    struct Case {
        const zk_wchar* stem;
        bool gi;
    };
    // The accepted stems are "m" with four digits, or "o" with two digits, an underscore and four
    // digits, then "_gi_" and two digits, with or without "_atlas" and three digits at the end.
    // The false rows miss this in one place each, such as a letter among the digits in m10a0 or
    // only two atlas digits in atlas01.
    const Case cases[] = {
        {u"m1000_gi_00", true},
        {u"M1000_GI_00", true},
        {u"m1000_gi_00_atlas001", true},
        {u"o12_3456_gi_07", true},
        {u"o12_3456_gi_07_ATLAS123", true},
        {u"m1000_gi_0", false},
        {u"m1000_gx_00", false},
        {u"x1000_gi_00", false},
        {u"m10a0_gi_00", false},
        {u"m1000_gi_00_atlas01", false},
        {u"o12_3456_gi_07_atlas12x", false},
        {u"wall", false},
    };
    for (const Case& c : cases) {
        // The stem goes in without extension and with its length; the copy supplies that length
        // and the text of the failure message.
        const std::u16string stem(c.stem);
        EXPECT_EQ(MapTexture::IsGiStem(stem.c_str(), stem.size()), c.gi)
            << std::string(stem.begin(), stem.end());
    }
}

// The map's texture files are TPF containers: the GI texture shows its file's texture, the
// ordinary texture its full file's texture while a user wants it.
TEST(MapTextureFiles, TexturesShowTheTextureOfTheirLoadedContainers) {
    TextureTestSupport::FakeDrawSystem draw;
    // Installed before any container is read and taken out only after the inner block has
    // destroyed the manager, the source and the files.
    SetDrawSystem(&draw);
    struct TpfSource final : MapTextureSource {
        ~TpfSource() override {
            for (ResourceObject* file : files) file->Release();
        }
        // Makes a new file for every request instead of sharing by name, and holds one reference
        // to it until the source goes.
        ResourceObject* Make(ResourceObject* file) {
            file->AddReference();
            files.push_back(file);
            return file;
        }
        ResourceObject* GetLowTexture(zk_int32, const zk_wchar* name) override {
            // The low texture is no container, because the test only makes its load fail and never
            // reads bytes into it.
            return Make(new (ZKKR::GetFallbackHeap()) PendingTexture(name));
        }
        ResourceObject* GetGiTexture(zk_int32, const zk_wchar* name) override {
            return Make(new (ZKKR::GetFallbackHeap()) TpfFileCap(name, nullptr));
        }
        ResourceObject* GetHighTexture(zk_int32, const zk_wchar* name) override {
            return Make(new (ZKKR::GetFallbackHeap()) TpfFileCap(name, nullptr));
        }
        std::vector<ResourceObject*> files;
    };
    // A read of the container's bytes ending as the file loader ends it.
    auto finish = [](ResourceObject* file, const char* textureName) {
        ZKTest::Bytes tpf = ZKTest::MakeSingleTpf(textureName);
        auto* cap = static_cast<TpfFileCap*>(file);
        // A failed ASSERT leaves only this lambda, not the test, and needs the lambda to return
        // void.
        ASSERT_TRUE(cap->OnFileRead(tpf.data(), static_cast<zk_uint32>(tpf.size())));
        cap->SetLoadState(kResourceLoadLoaded);
    };
    {
        // Declared before the manager so that it is destroyed after it, as in the fixture.
        TpfSource source;
        MapTextureManager manager(ZKKR::GetFallbackHeap(), &source);
        int area = 0;
        manager.RegisterArea(kM10_02, reinterpret_cast<MapAreaCtrl*>(&area));
        MapTexture* gi = manager.CreateTexture(u"/m10_02_00_00/tex/o12_3456_gi_01_atlas002.tga");
        MapTexture* wall = manager.CreateTexture(u"/m10_02_00_00/tex/wall.tga");
        ASSERT_NE(gi, nullptr);
        ASSERT_NE(wall, nullptr);
        // Both references must be taken before the first Update, which drops textures that nobody
        // holds.
        gi->AddRef();
        wall->AddRef();
        EXPECT_TRUE(gi->IsGi());
        EXPECT_FALSE(wall->IsGi());
        ASSERT_EQ(source.files.size(), 3u);  // GI file; low texture and full file
        // Puts the GI file and the low file in use; the load results set below are picked up by
        // the next Update.
        manager.Update();
        finish(gi->GetGiResource(), "o12_3456_gi_01_atlas002");
        static_cast<PendingTexture*>(wall->GetLowResource())->SetLoadState(kResourceLoadFailed);
        manager.Update();
        EXPECT_EQ(gi->GetTextureObject(), static_cast<TpfFileCap*>(gi->GetGiResource())->GetTexture());
        EXPECT_NE(gi->GetTextureObject(), nullptr);
        EXPECT_TRUE(wall->ShowsFallback());
        // A failed low file does not keep the texture from its full file: the next Update starts
        // that load, and its success ends the fallback.
        wall->AddUser(0);
        manager.Update();
        finish(wall->GetHighResource(), "wall");
        manager.Update();
        EXPECT_EQ(wall->GetState(), 5u);
        EXPECT_FALSE(wall->ShowsFallback());
        EXPECT_EQ(wall->GetTextureObject(), static_cast<TpfFileCap*>(wall->GetHighResource())->GetTexture());
        wall->RemoveUser(0);
        // The textures are let go while the manager is alive and without another Update, the wall
        // still in state 5.
        gi->Unref();
        wall->Unref();
    }
    SetDrawSystem(nullptr);
    // Counts what the fake draw system still has alive; a reference not returned by a container or
    // a map texture would show here.
    EXPECT_EQ(draw.live.textures, 0);
}

TEST(MapTextureNames, TheNameHashIgnoresCase) {
    // Each step multiplies the hash so far by 137 and adds the lower-case character: "Ab" gives 97
    // * 137 + 98 = 13387.
    EXPECT_EQ(MapTexture::HashName(u"Ab", 2), static_cast<zk_uint32>('b' + 137 * 'a'));
    EXPECT_EQ(MapTexture::HashName(u"WALL", 4), MapTexture::HashName(u"wall", 4));
    EXPECT_EQ(MapTexture::HashName(u"", 0), 0u);
    EXPECT_EQ(MapTextureManager::ParsePathMapId(u"/m10_02_00_00/a.tga", nullptr), kM10_02);
    // Each two-digit number fills one byte, highest first: 99, 98, 97 and 96 are 0x63, 0x62, 0x61
    // and 0x60. They are read as decimal.
    EXPECT_EQ(MapTextureManager::ParsePathMapId(u"/m99_98_97_96/tex/a.tga", nullptr), 0x63626160);
    EXPECT_EQ(MapTextureManager::ParsePathMapId(nullptr, nullptr), -1);
}

TEST(MapTextureNames, TheTextureFileClassesAreRegisteredByName) {
    RegisterTitleMapModule();
    ZKRF::ZKRuntimeClass* binder = ZKRF::GetRuntimeClassOf<MapTextureBinderResourceObject>();
    ZKRF::ZKRuntimeClass* texture = ZKRF::GetRuntimeClassOf<MapTextureResourceObject>();
    EXPECT_STREQ(binder->GetName(), "MapTextureBinderResourceObject");
    EXPECT_EQ(binder->GetBaseClass(), ZKRF::GetRuntimeClassOf<TpfFileCap>());
    EXPECT_STREQ(texture->GetName(), "MapTextureResourceObject");
    EXPECT_EQ(texture->GetBaseClass(), ZKRF::GetRuntimeClassOf<TextureResourceObject>());
}

TEST_F(MapTextureManagerTest, AMissingFileSettlesOnTheErrorTexture) {
    // Set before the claim, because the files are asked for when the texture is created, not when
    // it loads.
    source.missing = true;
    manager.RegisterArea(kM10_02, ownerA);
    MapTexture* wall = Hold(u"/m10_02_00_00/tex/wall.tga");
    // With no file to wait for, the texture still spends one update in state 1, then settles in 2.
    // That is the state of a loaded low texture too, so only ShowsFallback shows the difference.
    EXPECT_EQ(States(wall, 2), (std::vector<zk_uint32>{1, 2}));
    EXPECT_TRUE(wall->ShowsFallback());
    EXPECT_FALSE(manager.HasPendingTextures());
}

TEST_F(MapTextureManagerTest, TexturesNobodyHoldsGoAtTheNextUpdateAndClearDetachesTheRest) {
    manager.RegisterArea(kM10_02, ownerA);
    MapTexture* kept = Hold(u"/m10_02_00_00/tex/kept.tga");
    ASSERT_NE(manager.CreateTexture(u"/m10_02_00_00/tex/dropped.tga"), nullptr);  // nobody takes it
    PendingTexture* droppedLow = source.File(Source::kLow, u"dropped.tga");
    EXPECT_EQ(droppedLow->GetReferenceCount(), 2u);  // the source's and the texture's
    manager.Update();
    EXPECT_EQ(manager.Count(MapTextureManager::kPendingOrdinary), 1u);
    // The texture returned its reference as it went; the one left belongs to the source.
    EXPECT_EQ(droppedLow->GetReferenceCount(), 1u);
    EXPECT_EQ(droppedLow->GetUseCount(), 0u);

    // Settled and then let go: gone at the next update, its low use returned.
    source.File(Source::kLow, u"kept.tga")->SetLoadState(kResourceLoadLoaded);
    manager.Update();
    EXPECT_EQ(manager.Count(MapTextureManager::kSettledOrdinary), 1u);
    MapTexture* other = Hold(u"/m10_02_00_00/tex/other.tga");
    ASSERT_NE(other, nullptr);
    // Taken out of the held list first, or TearDown would let go of the texture a second time.
    held.pop_back();
    other->Unref();
    manager.Update();
    EXPECT_EQ(manager.Count(MapTextureManager::kPendingOrdinary), 0u);

    // Clear: the held texture outlives the manager's lists, detached.
    manager.Clear();
    // Clear empties the texture lists and also drops the area registrations, as FindOwner shows
    // below.
    EXPECT_TRUE(manager.IsEmpty());
    EXPECT_EQ(kept->GetManager(), nullptr);
    // The one reference is the test's own: being in the manager's lists adds none to the count.
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(manager.FindOwner(kM10_02), nullptr);
    kept->AddUser(0);  // a detached texture only counts
    EXPECT_EQ(kept->GetUserCount(0), 1);
    kept->RemoveUser(0);
    PendingTexture* keptLow = source.File(Source::kLow, u"kept.tga");
    // Clear does not return the use of the low file; the detached texture keeps it until its last
    // reference goes.
    EXPECT_EQ(keptLow->GetUseCount(), 1u);
    // The Unref below is the last one, so the list must no longer name the texture when TearDown
    // runs.
    held.clear();
    kept->Unref();
    EXPECT_EQ(keptLow->GetUseCount(), 0u);
    EXPECT_EQ(keptLow->GetReferenceCount(), 1u);
}

// The map manager makes both managers, steps them with its texture update and counts the map as
// busy while textures are pending.
TEST(MapManagerTextures, PendingTexturesKeepTheMapBusyUntilTheySettle) {
    MapManager map;
    map.CreateSubSystems();
    MapTextureManager* textures = map.GetTextureManager();
    ASSERT_NE(textures, nullptr);
    int area = 0;
    textures->RegisterArea(kM10_02, reinterpret_cast<MapAreaCtrl*>(&area));
    MapTexture* wall = textures->CreateTexture(u"/m10_02_00_00/tex/wall.tga");
    ASSERT_NE(wall, nullptr);
    // Without this reference the first update would drop the texture, and the manager would be
    // idle without anything having settled.
    wall->AddRef();
    EXPECT_FALSE(map.IsTextureManagerIdle());
    EXPECT_FALSE(map.IsMapReady(kM10_02));
    // Without a game there are no files: the texture settles showing the error texture.
    for (int frame = 0; frame < 3; ++frame) map.UpdateTextures(1.0f / 30.0f);
    EXPECT_TRUE(map.IsTextureManagerIdle());
    EXPECT_TRUE(wall->ShowsFallback());
    // Ends the manager while the texture is still held: the texture is detached, not destroyed,
    // and the last Unref has to work without a manager.
    map.DestroySubSystems();
    EXPECT_EQ(wall->GetManager(), nullptr);
    wall->Unref();
}

}  // namespace MapTextureManagerTest
