/*
 * Checks how sound binders become registered event and wave banks. The name rules (type, group
 * name, length limits) are tested alone, and the rest runs on a live sound library. The fixture
 * builds binders in memory and installs its own manager as the global one, so the free functions
 * and the resource objects work on the same storage that the tests inspect. A path gives the bank
 * name, and the binder's bytes give storage entries and a library project. Unregistering an event
 * bank drops its entry at once, but the library's release ends some cycles later, so tests run
 * cycles until nothing is pending.
 */
#include "Title/Source/Game/Sound/SoundBank.h"

#include <string>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundInterface.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodBankPack.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundBank.h"
#include "ClassLibrary/Core/Kernel/ZKFallbackHeap.h"
#include "Fixtures/Binder4Writer.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Title/Game/Sound/SoundManagerTestSupport.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace SoundBankTest {

TEST(SoundBankNames, TypesComeFromTheKindLettersOfTheFileName) {
    // The kind is read at position six of the bare file name: s, x or ps give 3, m or pm give 2, c
    // gives 0. The folder has to go first, with either slash: position six of the whole
    // "map:/sound/marn2_sm0102.bnd" is the o of "sound". "abcdef" ends before position six, so it
    // has no type.
    const struct {
        const char* name;
        zk_uint8 type;
    } cases[] = {{"marn2_sm0102", 3}, {"marn2_xm0507", 3}, {"marn2_m0304", 2}, {"marn2_pm000100", 2},
                 {"marn2_ps000100", 3}, {"marn2_c2250", 0}, {"map:/sound/marn2_sm0102.bnd", 3},
                 {"chr:\\sound\\marn2_c2250.bnd", 0}, {"abcdef", 255}, {"marn2_q0102", 255}, {"", 255}};
    for (const auto& c : cases) EXPECT_EQ(Sound::GetBankTypeFromFileName(c.name), c.type) << c.name;
    EXPECT_EQ(Sound::GetBankTypeFromFileName(nullptr), 255);
}

TEST(SoundBankNames, GroupNamesInsertTheKindAtPositionSix) {
    // The first six characters stay, then come the kind, an underscore and the rest: "marn2_" +
    // "sm" + "_" + "sm0102". A kind has one or two characters, and for c the digit after it
    // belongs to the kind, so "marn2_c2250" gives "c2".
    const struct {
        const char* name;
        const char* group;
    } cases[] = {{"marn2_sm0102", "marn2_sm_sm0102"}, {"marn2_xm0507", "marn2_xm_xm0507"},
                 {"marn2_m0304", "marn2_m_m0304"},    {"marn2_c2250", "marn2_c2_c2250"},
                 {"marn2_pm000100", "marn2_pm_pm000100"}, {"marn2_ps000100", "marn2_ps_ps000100"}};
    for (const auto& c : cases) {
        Sound::BankName group;
        ASSERT_TRUE(Sound::MakeBankGroupName(c.name, group)) << c.name;
        EXPECT_STREQ(group.c_str(), c.group);
    }
    Sound::BankName group;
    EXPECT_FALSE(Sound::MakeBankGroupName("marn2_q0102", group)) << "other letters insert nothing";
    EXPECT_FALSE(Sound::MakeBankGroupName("marn2_c", group)) << "seven characters or fewer";
    // The input has 7 + 248 = 255 characters and is a legal bank name itself. Inserting "sm_"
    // would make it 258, so the length of the result is what counts here.
    EXPECT_FALSE(Sound::MakeBankGroupName(("marn2_s" + std::string(248, 'm')).c_str(), group)) << "too long";
}

TEST(SoundBankNames, NamesAreTheFileNameWithoutFolderOrExtensionAndAtMost255Characters) {
    Sound::BankName name;
    ASSERT_TRUE(Sound::GetBankNameFromPath(u"map:/sound/marn2_sm0102.bnd", name));
    EXPECT_STREQ(name.c_str(), "marn2_sm0102");
    ASSERT_TRUE(Sound::GetBankNameFromPath(u"gamedata:\\sound\\marn2_main", name));
    EXPECT_STREQ(name.c_str(), "marn2_main");
    // The limit applies to the name after the folder and extension are cut: this path has 5 + 255
    // + 4 = 264 characters and still passes, while one more letter in the name fails.
    const std::u16string longest(255, u'a');
    EXPECT_TRUE(Sound::GetBankNameFromPath((u"map:/" + longest + u".bnd").c_str(), name));
    EXPECT_FALSE(Sound::GetBankNameFromPath((u"map:/" + longest + u"a.bnd").c_str(), name));
    EXPECT_STREQ(name.c_str(), "") << "a refused name leaves nothing";
    EXPECT_FALSE(name.Assign(std::string(256, 'a').c_str()));
    EXPECT_TRUE(name.Assign(std::string(255, 'a').c_str()));
    // The name still holds the 255 characters assigned just before, so a single further character
    // is already too many.
    EXPECT_FALSE(name.Append("b"));
}

// Sound binders and the bank storage on a running library.
class SoundBankStorageTest : public SoundManagerTestSupport::SoundManagerFixture {
protected:
    // The manager has to run before banks are registered. Installing it globally matters because
    // RegisterReadBinderBanks takes no manager and returns false when none is set.
    void SetUp() override {
        SoundManagerFixture::SetUp();
        Initialize();
        ASSERT_TRUE(manager.IsRunning());
        Sound::SetSoundManager(&manager);
    }
    // A sound binder: entry 0 an event project of one event, 1 its wave bank, 2 a duck block.
    static ZKTest::Bytes Binder(const std::string& name, bool wave, bool compressed = false, bool duck = true) {
        using SoundBankWriter::FevEvent;
        using SoundBankWriter::FevGroup;
        using SoundBankWriter::FevProject;
        FevEvent event;
        event.name = "e";
        // The project carries the binder's name, so the full name of its event is name/g/e, which
        // is how the termination test plays it.
        const ZKTest::Bytes project = SoundBankWriter::WriteFev({}, {FevProject{name, {FevGroup{"g", {}, {event}, {}}}}});
        const zk_uint8 flags = compressed ? zk_uint8(ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed)
                                          : ZKTest::kBinder4EntryPresent;
        ZKTest::Binder4Writer writer;
        writer.AddEntry(name + ".fev", project, flags, 0);
        // The number passed last stays 1 for the wave bank and 2 for the duck block even when the
        // other is left out, so a binder without a wave bank still has its duck block as entry 2.
        if (wave) writer.AddEntry(name + ".fsb", SoundBankWriter::WriteFsb({SoundBankWriter::FsbSound{"s"}}), flags, 1);
        if (duck) writer.AddEntry(name + ".duck", SoundBankWriter::WriteDuckBlock({{0.5f, 1, "e"}}, 0), flags, 2);
        return writer.Build().bytes;
    }
    void Register(const std::string& path, const ZKTest::Bytes& bytes, zk_uint32 type) {
        // Widens character by character, which is right for plain ASCII paths only.
        const std::u16string wide(path.begin(), path.end());
        manager.RegisterBinderBanks(wide.c_str(), bytes.data(), static_cast<zk_uint32>(bytes.size()), type);
    }
    // Not to be called after Finalize, when GetBankStorage returns null.
    const Sound::BankStorage& Storage() const { return *manager.GetBankStorage(); }
    // The duck records of the event project's pack of that name; -1 without such a pack.
    static int DuckCount(const char* project) {
        ZKLY::LYFmodSoundManager* library = ZKLY::GetLibrarySoundManager();
        // The update lock is taken before the pack list's own lock and released after it. Both are
        // held while the packs are walked, so that the list and the duck tables stay put.
        ZKKR::ZKPlainLightMutex& update = library->GetUpdateLock();
        update.Lock(-1);
        ZKLY::LYBankManager& packs = library->GetBanks();
        int count = -1;
        packs.GetLock().Lock(-1);
        // The loop runs to its end instead of returning from inside, because the locks are
        // released by hand below and an early return would leave both held.
        for (ZKLY::LYHandle handle : packs.GetLiveHandles()) {
            // The cast gives null for a pack of another class, which is then skipped.
            auto* pack = dynamic_cast<ZKLY::LYFmodBankPack*>(packs.Get(handle));
            if (pack != nullptr && pack->GetName() != nullptr && std::string(pack->GetName()) == project &&
                pack->GetSoundBank() != nullptr)
                count = pack->GetSoundBank()->GetDuckTable().GetCount();
        }
        packs.GetLock().Unlock();
        update.Unlock();
        return count;
    }
};

TEST_F(SoundBankStorageTest, ABinderRegistersItsEventProjectAndItsWaveBankOnce) {
    const ZKTest::Bytes binder = Binder("marn2_m0304", true);
    Register("map:/sound/marn2_m0304.bnd", binder, 2);
    // One entry is the event project and one the wave bank. The project goes in first, so it has
    // serial 0 and the wave bank serial 1.
    ASSERT_EQ(Storage().GetCount(), 2u);
    EXPECT_TRUE(manager.IsEventBankRegistered(2, "marn2_m0304"));
    EXPECT_TRUE(manager.IsWaveBankRegistered(2, "marn2_m0304"));
    EXPECT_FALSE(manager.IsEventBankRegistered(7, "marn2_m0304")) << "types above 3 are refused";
    EXPECT_EQ(ZKLY::GetProjectState("marn2_m0304"), ZKLY::kLYProjectLoaded);
    EXPECT_EQ(DuckCount("marn2_m0304"), 1) << "entry 2 went with its size as the duck check";
    EXPECT_EQ(Storage().GetEntry(0).serial, 0);
    EXPECT_EQ(Storage().GetEntry(1).serial, 1);
    EXPECT_EQ(Storage().GetEntry(1).waveMode, Sound::kWaveModeInMemory);

    // Again: the project is loaded and the wave bank's name is taken, so nothing is added.
    Register("map:/sound/marn2_m0304.bnd", binder, 2);
    EXPECT_EQ(Storage().GetCount(), 2u);

    EXPECT_TRUE(manager.UnregisterWaveBank(2, "marn2_m0304"));
    EXPECT_FALSE(manager.UnregisterWaveBank(2, "marn2_m0304")) << "not in the storage any more";
    EXPECT_EQ(Storage().GetCount(), 1u);
}

TEST_F(SoundBankStorageTest, WithoutAWaveEntryOnlyStreamedTypesRegisterAWaveBank) {
    Register("chr:/sound/marn2_c2250.bnd", Binder("marn2_c2250", false), 0);
    EXPECT_TRUE(manager.IsEventBankRegistered(0, "marn2_c2250"));
    EXPECT_FALSE(manager.IsWaveBankRegistered(0, "marn2_c2250")) << "an in-memory wave bank needs data";
    Register("map:/sound/marn2_sm0102.bnd", Binder("marn2_sm0102", false), 3);
    EXPECT_TRUE(manager.IsWaveBankRegistered(3, "marn2_sm0102"));
    EXPECT_TRUE(ZKLY::HasSoundFile("marn2_sm0102.fsb"));
    // Three entries: the event project of marn2_c2250, and the event project and streamed wave
    // bank of marn2_sm0102.
    EXPECT_EQ(Storage().GetCount(), 3u);
    EXPECT_TRUE(manager.UnregisterWaveBank(3, "marn2_sm0102"));
    EXPECT_FALSE(ZKLY::HasSoundFile("marn2_sm0102.fsb"));
}

TEST_F(SoundBankStorageTest, CompressedEntriesAreInflated) {
    Register("map:/sound/marn2_m0505.bnd", Binder("marn2_m0505", true, true), 2);
    // The flag compresses every entry of the binder, the project included, so the loaded state
    // below shows that the library was given inflated bytes.
    EXPECT_TRUE(manager.IsEventBankRegistered(2, "marn2_m0505"));
    EXPECT_TRUE(manager.IsWaveBankRegistered(2, "marn2_m0505"));
    EXPECT_EQ(ZKLY::GetProjectState("marn2_m0505"), ZKLY::kLYProjectLoaded);
}

TEST_F(SoundBankStorageTest, TheStorageHolds48EntriesAndFillsAGapWithItsLast) {
    // A streamed wave bank needs only a name, which makes it a cheap way to fill the storage. The
    // entries get serials 0 to 47 in order.
    for (int i = 0; i < 48; ++i) ASSERT_TRUE(manager.RegisterStreamedWaveBank(3, ("w" + std::to_string(i)).c_str(), 0)) << i;
    EXPECT_FALSE(manager.RegisterStreamedWaveBank(3, "w48", 0)) << "the 49th";
    EXPECT_FALSE(manager.RegisterStreamedWaveBank(2, "w49", 0)) << "type 2 is not streamed";
    ASSERT_TRUE(manager.UnregisterWaveBank(3, "w10"));
    // Index 47 moved into the gap whole, with its serial. After a removal the index therefore no
    // longer tells the order of registration, but the serial does.
    EXPECT_STREQ(Storage().GetEntry(10).waveBankName.c_str(), "w47");
    EXPECT_EQ(Storage().GetEntry(10).serial, 47);
    EXPECT_TRUE(manager.RegisterStreamedWaveBank(3, "w48", 0));
    // The two refused calls used up no serial, so the next one is 48, placed at the freed index
    // 47.
    EXPECT_EQ(Storage().GetEntry(47).serial, 48);
    // Runs from the last index down to 1, so each removal takes the last entry and moves no other.
    // Index 0 is left in place on purpose.
    for (zk_uint32 i = Storage().GetCount(); i-- > 1;)
        ASSERT_TRUE(manager.UnregisterWaveBank(3, Storage().GetEntry(i).waveBankName.c_str()));
    // With one entry left the counter keeps its value; it goes back only when the last entry is
    // removed.
    EXPECT_EQ(Storage().GetNextSerial(), 49);
    ASSERT_TRUE(manager.UnregisterWaveBank(3, Storage().GetEntry(0).waveBankName.c_str()));
    EXPECT_EQ(Storage().GetNextSerial(), 0) << "an empty storage counts from 0 again";
}

TEST_F(SoundBankStorageTest, AnEventReleaseIsCountedUntilTheSoundThreadReportsIt) {
    Register("map:/sound/marn2_m0304.bnd", Binder("marn2_m0304", false), 2);
    ASSERT_TRUE(manager.IsEventBankRegistered(2, "marn2_m0304"));
    // The count belongs to the class and not to one manager, so the test first makes sure it
    // starts from zero.
    ASSERT_EQ(Sound::SoundManager::GetBankReleaseCount(), 0);
    ASSERT_TRUE(manager.UnregisterEventBank(2, "marn2_m0304"));
    EXPECT_FALSE(manager.IsEventBankRegistered(2, "marn2_m0304"));
    EXPECT_TRUE(manager.IsBankReleasePending());
    // The limit of 200 turns a release that is never reported into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 200 && manager.IsBankReleasePending(); ++i) RunCycles(1);
    EXPECT_FALSE(manager.IsBankReleasePending()) << "the release callback of kind 1 lowered the count";
    EXPECT_EQ(Sound::SoundManager::GetBankReleaseCount(), 0);
    EXPECT_NE(ZKLY::GetProjectState("marn2_m0304"), ZKLY::kLYProjectLoaded);

    // Kind 0 reports a load and is ignored; a report nobody counted leaves the count at 0.
    Sound::SoundManager::OnProjectCallback("x", nullptr, 0, 0);
    Sound::SoundManager::OnProjectCallback("x", nullptr, 0, 1);
    EXPECT_EQ(Sound::SoundManager::GetBankReleaseCount(), 0);
}

TEST_F(SoundBankStorageTest, AProjectTheLibraryNoLongerHoldsUnregistersWithoutARelease) {
    Register("map:/sound/marn2_m0304.bnd", Binder("marn2_m0304", false), 2);
    // Unloading through the library directly leaves the storage entry in place, so the two now
    // disagree.
    ASSERT_EQ(ZKLY::UnloadProject("marn2_m0304", false), 0);  // gone behind the storage's back
    for (int i = 0; i < 200 && ZKLY::GetProjectState("marn2_m0304") == ZKLY::kLYProjectLoaded; ++i) RunCycles(1);
    ASSERT_NE(ZKLY::GetProjectState("marn2_m0304"), ZKLY::kLYProjectLoaded);
    // The entry still goes and the call succeeds. Counting a release here would leave the manager
    // pending for good, since no callback would come to lower the count.
    ASSERT_TRUE(manager.UnregisterEventBank(2, "marn2_m0304"));
    EXPECT_EQ(Sound::SoundManager::GetBankReleaseCount(), 0) << "no release was started";
    EXPECT_FALSE(manager.IsBankReleasePending());
    EXPECT_FALSE(manager.UnregisterEventBank(2, "marn2_m0304"));
    EXPECT_EQ(Sound::SoundManager::GetBankReleaseCount(), 0);
}

TEST_F(SoundBankStorageTest, ReadSoundBinderResourcesRegisterByType) {
    const ZKTest::Bytes binder = Binder("marn2_sm0102", false);
    const zk_uint32 size = static_cast<zk_uint32>(binder.size());
    // Type 1 is refused although the binder is well formed; in the main bank test below that type
    // is registered through RegisterMainBanks.
    EXPECT_FALSE(Sound::RegisterReadBinderBanks(1, u"gamedata:/sound/marn2_smain.bnd", binder.data(), size));
    EXPECT_FALSE(Sound::RegisterReadBinderBanks(255, u"map:/sound/marn2_sm0102.bnd", binder.data(), size));
    // Only the first four bytes are set and the rest are zero, so matching letters at the start
    // are not enough to be accepted.
    const zk_uint8 junk[16] = {'B', 'N', 'D', '4'};
    EXPECT_FALSE(Sound::RegisterReadBinderBanks(3, u"map:/sound/marn2_sm0102.bnd", junk, sizeof(junk)));
    // None of the refusals left a partial registration behind.
    EXPECT_EQ(Storage().GetCount(), 0u);
    EXPECT_TRUE(Sound::RegisterReadBinderBanks(3, u"map:/sound/marn2_sm0102.bnd", binder.data(), size));
    EXPECT_TRUE(manager.IsEventBankRegistered(3, "marn2_sm0102"));
    EXPECT_TRUE(manager.IsWaveBankRegistered(3, "marn2_sm0102")) << "streamed: no wave entry";
    manager.UnregisterBinderBanks(u"map:/sound/marn2_sm0102.bnd", 3);
    EXPECT_EQ(Storage().GetCount(), 0u);

    // The name is 8 + 250 = 258 characters long without folder and extension.
    const std::u16string tooLong = u"map:/sound/marn2_sm" + std::u16string(250, u'0') + u".bnd";
    EXPECT_FALSE(Sound::RegisterReadBinderBanks(3, tooLong.c_str(), binder.data(), size)) << "a name over 255";
    EXPECT_FALSE(manager.RegisterEventBank(3, std::string(256, 'a').c_str(), binder.data(), size, nullptr, 0, 0));
    Sound::SetSoundManager(nullptr);
    EXPECT_FALSE(Sound::RegisterReadBinderBanks(3, u"map:/sound/marn2_sm0102.bnd", binder.data(), size))
        << "no sound manager";
}

TEST_F(SoundBankStorageTest, TheMainBindersRegisterFromTheirResourcesWhichGoFirst) {
    RegisterFrameworkResourceModule();
    AppResourceManagerBase resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    const ZKTest::Bytes main = Binder("marn2_main", true);
    const ZKTest::Bytes streamed = Binder("marn2_smain", false, false, false);
    // The order follows the main bank paths: index 0 is marn2_main, 1 is marn2_main2 and 2 is
    // marn2_smain. The null entry leaves its reference empty, which RegisterMainBanks must cope
    // with.
    const ZKTest::Bytes* const bytes[] = {&main, nullptr, &streamed};
    for (zk_uint32 i = 0; i < Sound::SoundManager::kMainBankCount; ++i) {
        if (bytes[i] == nullptr) continue;  // "marn2_main2" was not requested
        MemoryResourceObject* resource =
            resources.GetMemoryResourceObject(Sound::SoundManager::GetMainBankPath(i), nullptr, 0);
        ASSERT_NE(resource, nullptr);
        manager.GetMainBankResource(i).Assign(resource);
        ASSERT_TRUE(resource->GetMemory().CopyFrom(bytes[i]->data(), bytes[i]->size()));
    }
    manager.RegisterMainBanks();
    for (zk_uint32 i = 0; i < Sound::SoundManager::kMainBankCount; ++i)
        EXPECT_EQ(manager.GetMainBankResource(i).Get(), nullptr) << "the reference is dropped";
    EXPECT_EQ(resources.Find(Sound::SoundManager::GetMainBankPath(0), ZKRF::GetRuntimeClassOf<MemoryResourceObject>()), nullptr) << "and the resource removed";
    EXPECT_TRUE(manager.IsEventBankRegistered(0, "marn2_main"));
    EXPECT_TRUE(manager.IsWaveBankRegistered(0, "marn2_main"));
    EXPECT_TRUE(manager.IsEventBankRegistered(1, "marn2_smain"));
    EXPECT_TRUE(manager.IsWaveBankRegistered(1, "marn2_smain")) << "type 1 streams its wave bank";
    // Two entries for each of the two binders supplied, and none for the empty reference.
    EXPECT_EQ(Storage().GetCount(), 4u);

    manager.UnregisterMainBanks();
    EXPECT_EQ(Storage().GetCount(), 0u);
    for (int i = 0; i < 200 && manager.IsBankReleasePending(); ++i) RunCycles(1);
    EXPECT_FALSE(manager.IsBankReleasePending());
}

TEST_F(SoundBankStorageTest, TerminationDestroysTheEntriesWithoutUnregisteringThem) {
    Register("map:/sound/marn2_m0304.bnd", Binder("marn2_m0304", true), 2);
    ASSERT_EQ(Storage().GetCount(), 2u);
    // A cue of the registered project sounds while the manager ends.
    Sound::SoundID id;
    id.SetName("marn2_m0304/g/e");
    const Sound::SoundObject playing = manager.PlaySound(id, Sound::kGroupUnpaused);
    ASSERT_FALSE(playing.IsEmpty());
    for (int i = 0; i < 60 && !playing.IsPlaying(); ++i) RunCycles(1);
    EXPECT_TRUE(playing.IsPlaying());
    // The counters must be above zero before Finalize, or the zeros checked afterwards would prove
    // nothing.
    EXPECT_GT(FMOD::testing::LiveObjects(), 0);
    EXPECT_GT(FMOD::testing::LiveEvents(), 0);
    manager.Finalize();
    EXPECT_EQ(manager.GetBankStorage(), nullptr);
    // An unregistered event bank would have raised this count; entries destroyed with the storage
    // start no counted release.
    EXPECT_EQ(Sound::SoundManager::GetBankReleaseCount(), 0);
    EXPECT_EQ(soundHeap.GetUsedSize(), 0u);
    // Nothing of the layer outlives the manager.
    EXPECT_EQ(FMOD::testing::LiveObjects(), 0);
    EXPECT_EQ(FMOD::testing::LiveEvents(), 0);
    EXPECT_EQ(FMOD::testing::LiveChannels(), 0);
    EXPECT_EQ(FMOD::testing::LiveDsps(), 0);
    EXPECT_EQ(FMOD::testing::HeldAllocations(), 0);
}

TEST_F(SoundBankStorageTest, ASoundBinderResourceRegistersWhenReadAndUnregistersWhenReleased) {
    RegisterFrameworkResourceModule();
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    SoundResourceObject* character =
        resources.GetOrCreateFileResource<SoundResourceObject>(u"chr:/sound/marn2_c2250.bnd", nullptr, 8193);
    ASSERT_NE(character, nullptr);
    // A second request for the same path returns the existing object, and its flags of 0 do not
    // replace the 8193 given at creation.
    EXPECT_EQ(
        resources.GetOrCreateFileResource<SoundResourceObject>(u"chr:/sound/marn2_c2250.bnd", nullptr, 0),
        character);
    EXPECT_EQ(character->GetReadFlags(), 8193u);
    EXPECT_EQ(character->GetBankType(), 0);
    EXPECT_EQ(character->GetAllocator(), resources.GetResourceAllocator());
    const ZKTest::Bytes binder = Binder("marn2_c2250", true);
    // The read hook is called directly with bytes from memory, so no file is needed.
    EXPECT_TRUE(character->OnFileRead(const_cast<zk_uint8*>(binder.data()), static_cast<zk_uint32>(binder.size())));
    EXPECT_TRUE(character->IsRegistered());
    EXPECT_TRUE(manager.IsEventBankRegistered(0, "marn2_c2250"));
    EXPECT_TRUE(manager.IsWaveBankRegistered(0, "marn2_c2250"));
    // The release hook takes the banks out before the read goes.
    character->ReleaseData();
    EXPECT_FALSE(character->IsRegistered());
    EXPECT_EQ(Storage().GetCount(), 0u);

    // The file name decides the type; type 1 and none read nothing.
    const struct {
        const char16_t* path;
        zk_uint8 type;
    } names[] = {{u"map:/sound/marn2_pm0101.bnd", 2}, {u"map:/sound/marn2_ps0101.bnd", 3},
                 {u"map:/sound/marn2_x0507.bnd", 3}, {u"abc.bnd", Sound::kBankTypeNone}};
    for (const auto& n : names) {
        SoundResourceObject* made =
            resources.GetOrCreateFileResource<SoundResourceObject>(n.path, nullptr, 0);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetBankType(), n.type);
    }
    // Six characters leave no kind letter, so the object has no bank type and refuses even a
    // binder that was accepted above.
    SoundResourceObject unnamed(u"map:/sound/abcdef.bnd", ZKKR::GetFallbackHeap());
    EXPECT_FALSE(unnamed.OnFileRead(const_cast<zk_uint8*>(binder.data()), static_cast<zk_uint32>(binder.size())));
    EXPECT_FALSE(unnamed.IsRegistered());
    // Destroyed while registered, it unregisters.
    {
        // The inner scope ends the object's life while its banks are registered. The binder's
        // bytes are declared later and so are destroyed first, which means unregistering cannot
        // depend on them.
        SoundResourceObject map(u"map:/sound/marn2_m0304.bnd", ZKKR::GetFallbackHeap());
        const ZKTest::Bytes mapBinder = Binder("marn2_m0304", true);
        EXPECT_TRUE(map.OnFileRead(const_cast<zk_uint8*>(mapBinder.data()), static_cast<zk_uint32>(mapBinder.size())));
        EXPECT_EQ(Storage().GetCount(), 2u);
    }
    EXPECT_EQ(Storage().GetCount(), 0u);
    // Both event projects were unregistered above, so their releases are given time to be reported
    // before the fixture is torn down.
    for (int i = 0; i < 200 && manager.IsBankReleasePending(); ++i) RunCycles(1);
}

}  // namespace SoundBankTest
