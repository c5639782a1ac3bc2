/*
 * Checks how player records become shared player objects and how long those objects live. Read
 * turns the bytes of a record into a handle and Write turns a handle back into bytes, so most
 * tests can start from a record and compare names, identifiers, counts and log lines. The tests
 * share one process-wide PlayerDataManager, started in SetUp, which keeps one entry per non-zero
 * Steam ID and holds a reference to it. Releasing the last outside handle therefore does not
 * remove an entry; the next Update does. Later tests cover the local player, the Steam played-with
 * list and handles used on several threads.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKEndianOutputStreamWriter.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/PlayerRecordWriter.h"
#include "Platform/Steam/SteamApi.h"

namespace JTPlayerDataTest {

using JTTestSupport::SessionLibraryTest;
using JTTestSupport::Text;

class JTPlayerDataTest : public SessionLibraryTest {
protected:
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ZKJTD::PlayerDataManager::Start();
    }

    static ZKJTD::PlayerDataManager& Manager() { return *ZKJTD::PlayerDataManager::GetInstance(); }

    // Goes through the same entry point as received data, so a record whose Steam ID is already
    // known comes back as a handle to the existing player.
    static ZKJT::JTPlayerDataHandle Read(const std::vector<std::uint8_t>& bytes) {
        ZKIO::ZKMemoryInputStream stream(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
        return ZKJTD::CreatePlayerDataHandleFromStream(reader);
    }

    // The buffer is larger than a record and is cut to what the stream took, so the caller can
    // compare sizes as well as content. An empty result means that nothing was written.
    static std::vector<std::uint8_t> Write(const ZKJT::JTPlayerDataHandle& handle, bool* written) {
        std::vector<std::uint8_t> buffer(128);
        ZKIO::ZKMemoryOutputStream stream(buffer.data(), static_cast<zk_uint32>(buffer.size()));
        ZKIO::ZKEndianOutputStreamWriter writer(&stream, ZKIO::kBigEndian);
        *written = handle.WriteToStream(writer, nullptr);
        buffer.resize(stream.GetSize());
        return buffer;
    }

    // Asks the player manager for the identifier, so it comes from the same pool that records use
    // and counts towards GetOnlineIDCount.
    static ZKJT::JTOnlineIDHandle Id(zk_uint64 steamId) {
        zk_uint8 bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<zk_uint8>(steamId >> (8 * i));
        return Manager().CreateOnlineIDFromBinary(bytes, 8);
    }
};

TEST_F(JTPlayerDataTest, RecordsRoundTripAsSeventyFiveBytes) {
    const std::vector<std::uint8_t> record = PlayerRecordWriter::Build(0x0110000100000042ull, u"Solaire");
    const ZKJT::JTPlayerDataHandle player = Read(record);
    ASSERT_TRUE(player.IsValid());
    EXPECT_EQ(player.GetSteamId(), 0x0110000100000042ull);
    ZKTX::ZKWString text;
    EXPECT_EQ(Text(*player.GetName(&text)), u"Solaire");
    EXPECT_EQ(Text(*player.GetUserTag(&text)), u"0110000100000042");
    EXPECT_TRUE(log.Has(u"\tオンラインIDの復元：0110000100000042", ZKJT::LOG_LEVEL_INFO));
    bool written = false;
    // Raw bytes whatever the writer's byte order: the same record comes back.
    EXPECT_EQ(Write(player, &written), record);
    EXPECT_TRUE(written);
    EXPECT_FALSE(player.IsLocalPlayer());
}

// Names hold 32 units plus a terminator. The name starts at byte 9 of the record with two bytes
// per unit, so the terminator, unit 32, sits at 9 + 2 * 32 = 73 and 74.
TEST_F(JTPlayerDataTest, LongNamesKeepThirtyTwoUnitsAndAPeerCannotRemoveTheTerminator) {
    ZKJTD::SteamPlayerData data(Id(77), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");  // 40 characters
    ZKTX::ZKWString name;
    EXPECT_EQ(Text(*data.GetName(&name)), u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");
    const ZKJT::JTPlayerDataHandle player = Manager().GetOrCreateHandle(data);
    bool written = false;
    const std::vector<std::uint8_t> bytes = Write(player, &written);
    ASSERT_EQ(bytes.size(), PlayerRecordWriter::kRecordSize);
    EXPECT_EQ(bytes[73], 0);
    EXPECT_EQ(bytes[74], 0);

    const ZKJT::JTPlayerDataHandle peer =
        Read(PlayerRecordWriter::BuildWithUnit32(78, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef", u'!'));
    EXPECT_EQ(Text(*peer.GetName(&name)).size(), 32u);
    EXPECT_EQ(Write(peer, &written), PlayerRecordWriter::Build(78, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef"));
}

TEST_F(JTPlayerDataTest, OneSteamIdGivesOneSharedPlayer) {
    const std::vector<std::uint8_t> record = PlayerRecordWriter::Build(0x12345, u"Oscar");
    const ZKJT::JTPlayerDataHandle first = Read(record);
    // Clearing here makes the counts below belong to the second read alone.
    log.Clear();
    const ZKJT::JTPlayerDataHandle second = Read(record);
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first != second);
    EXPECT_EQ(first.GetData(), second.GetData());
    // The second read adds neither a player nor an identifier: both look-ups end at the objects
    // that the first read made.
    EXPECT_EQ(Manager().GetEntryCount(), 1u);
    EXPECT_EQ(Manager().GetOnlineIDCount(), 1u);
    EXPECT_EQ(log.Count(u"同じプレイヤーデータが既に登録されているため", ZKJT::LOG_LEVEL_DEBUG), 1);
    EXPECT_EQ(log.Count(u"既に同じJTOnlineID(SteamID=0x12345,str=0000000000012345)があったのでそれを使います。"), 1);
    // The look-up's fresh copy is freed at once.
    EXPECT_EQ(log.Count(u"参照者がなくなったのでプレイヤーデータを削除します<0000000000012345>"), 1);
    EXPECT_EQ(log.Count(u"プレイヤーハンドルを新規に作成しました"), 0);
    EXPECT_TRUE(log.Has(u"　IP Address  :0.0.0.0", ZKJT::LOG_LEVEL_DEBUG));
    EXPECT_TRUE(log.Has(u"　PORT        :0", ZKJT::LOG_LEVEL_DEBUG));
    EXPECT_TRUE(log.Has(u"　  UserInfo( SteamId=0x12345, Name=Oscar )", ZKJT::LOG_LEVEL_DEBUG));
}

// ID 0 means no identifier, so two such records must not be merged into one player, although their
// bytes are identical.
TEST_F(JTPlayerDataTest, PlayersWithoutIdentifierNeverMatch) {
    const std::vector<std::uint8_t> record = PlayerRecordWriter::Build(0, u"Nobody");
    const ZKJT::JTPlayerDataHandle first = Read(record);
    const ZKJT::JTPlayerDataHandle second = Read(record);
    ASSERT_TRUE(first.IsValid());
    ASSERT_TRUE(second.IsValid());
    EXPECT_FALSE(first == second);
    EXPECT_NE(first.GetData(), second.GetData());
    ZKTX::ZKWString text;
    EXPECT_TRUE(first.GetUserTag(&text)->empty());
    EXPECT_EQ(first.GetSteamId(), 0u);
    EXPECT_TRUE(log.Has(u"\tオンラインIDの復元：0x0000000000000000", ZKJT::LOG_LEVEL_INFO));
    // Such a player cannot be written: it has no identifier.
    bool written = true;
    Write(first, &written);
    EXPECT_FALSE(written);
    EXPECT_EQ(log.Count(u"オーナーオンラインIDのバイナリ取得ができませんでした", ZKJT::LOG_LEVEL_ERROR), 1);
}

TEST_F(JTPlayerDataTest, ShortOrForeignRecords) {
    // Another tag: empty, nothing more read.
    EXPECT_FALSE(Read(PlayerRecordWriter::Build(9, u"x", 4)).IsValid());
    EXPECT_FALSE(Read({}).IsValid());
    // Cut in the identifier: a player without identifier or name.
    std::vector<std::uint8_t> cut = PlayerRecordWriter::Build(9, u"x");
    // Five bytes hold the tag and four of the identifier's eight bytes. Unlike a wrong tag, this
    // still gives a valid handle, so callers cannot take IsValid as proof of an identifier.
    cut.resize(5);
    const ZKJT::JTPlayerDataHandle partial = Read(cut);
    ASSERT_TRUE(partial.IsValid());
    EXPECT_EQ(partial.GetSteamId(), 0u);
    // The count of 1 also shows that the two rejected records above stopped before the identifier
    // was read.
    EXPECT_EQ(log.Count(u"オンラインIDの読み込みができませんでした", ZKJT::LOG_LEVEL_ERROR), 1);
    // Cut in the name: the identifier and the units that arrived.
    cut = PlayerRecordWriter::Build(10, u"Ornstein");
    // Nine bytes cover the tag and the identifier, and the six after them are three name units,
    // hence "Orn".
    cut.resize(9 + 6);
    const ZKJT::JTPlayerDataHandle named = Read(cut);
    ZKTX::ZKWString name;
    EXPECT_EQ(named.GetSteamId(), 10u);
    EXPECT_EQ(Text(*named.GetName(&name)), u"Orn");
}

TEST_F(JTPlayerDataTest, EmptyHandlesAnswerNeutralValues) {
    const ZKJT::JTPlayerDataHandle a;
    const ZKJT::JTPlayerDataHandle b;
    // Two empty handles are unequal even to each other, so equality with an empty handle cannot
    // serve as a test for emptiness; IsValid does that.
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(a.GetSteamId(), 0u);
    EXPECT_FALSE(a.IsLocalPlayer());
    // Starts at a non-zero value so that the check shows GetAddress overwriting it; the texts and
    // the identifier below are filled beforehand for the same reason.
    zk_uint32 address = 7;
    EXPECT_EQ(*a.GetAddress(&address), 0u);
    EXPECT_EQ(a.GetPort(), 0);
    ZKTX::ZKWString text(u"old");
    EXPECT_TRUE(a.GetName(&text)->empty());
    text = u"old";
    EXPECT_TRUE(a.GetUserTag(&text)->empty());
    ZKJT::JTOnlineIDHandle id = Id(5);
    EXPECT_FALSE(a.GetOnlineID(&id)->IsValid());
    bool written = true;
    EXPECT_TRUE(Write(a, &written).empty());
    EXPECT_FALSE(written);
    // A valid handle is not equal to an empty one either way.
    const ZKJT::JTPlayerDataHandle valid = Read(PlayerRecordWriter::Build(5, u"Five"));
    EXPECT_FALSE(valid == a);
    EXPECT_FALSE(a == valid);
}

TEST_F(JTPlayerDataTest, EntriesStayUntilTheNextUpdateAfterTheLastOutsideHandle) {
    ZKJT::JTPlayerDataHandle player = Read(PlayerRecordWriter::Build(0xABC, u"Gwyn"));
    Manager().Update();
    EXPECT_EQ(Manager().GetEntryCount(), 1u);
    EXPECT_TRUE(log.Has(u"プレイヤーデータのダンプ表示", ZKJT::LOG_LEVEL_DEBUG));
    // The two references are the manager's entry and player.
    EXPECT_TRUE(log.Has(u"　　REFER=2, enable, ADDRESS=0.0.0.0, PORT=0, NAME=Gwyn, ID=0000000000000abc, PLAYER=false",
                        ZKJT::LOG_LEVEL_DEBUG));
    player.Release();
    // Release alone leaves the entry in place. The manager's own reference keeps it until Update
    // finds that nobody else holds the player.
    EXPECT_EQ(Manager().GetEntryCount(), 1u);
    log.Clear();
    Manager().Update();
    EXPECT_EQ(Manager().GetEntryCount(), 0u);
    EXPECT_TRUE(log.Has(u"PlayerDataの削除：0000000000000abc", ZKJT::LOG_LEVEL_DEBUG));
    EXPECT_TRUE(log.Has(u"参照者がなくなったのでプレイヤーデータを削除します<0000000000000abc>", ZKJT::LOG_LEVEL_DEBUG));
    EXPECT_EQ(log.Count(u"プレイヤーデータのダンプ表示"), 0);  // once a minute
    // The identifier went with it, at the same clean-up.
    EXPECT_EQ(Manager().GetOnlineIDCount(), 0u);
    EXPECT_TRUE(log.Has(u"参照が無くなったのでSteamID(0xabc) UserTag(0000000000000abc)を削除します。", ZKJT::LOG_LEVEL_INFO));
    // Moves the test clock a full minute on, so the next Update prints the dump again even though
    // the list is now empty.
    clock.AdvanceMilliseconds(60000);
    Manager().Update();
    EXPECT_EQ(log.Count(u"プレイヤーデータのダンプ表示"), 1);
}

TEST_F(JTPlayerDataTest, DestroyingTheManagerReportsHandlesStillHeld) {
    ZKJT::JTPlayerDataHandle first = Read(PlayerRecordWriter::Build(0x51, u"Leak"));
    ZKJT::JTPlayerDataHandle second = first;
    ZKJT::JTPlayerDataHandle other = Read(PlayerRecordWriter::Build(0x52, u"Held once"));
    // With other released, only the manager still refers to player 0x52, so stopping the manager
    // reports 0x51 and not this one.
    other.Release();
    ZKJTD::PlayerDataManager::Stop();
    EXPECT_EQ(log.Count(u"は解放漏れしています", ZKJT::LOG_LEVEL_ERROR), 1);
    // The count of 2 stands for first and second; the manager's own reference is not part of it.
    EXPECT_TRUE(log.Has(u"JTPlayerDataHandle<0000000000000051>は解放漏れしています：参照数=2", ZKJT::LOG_LEVEL_ERROR));
    // The leaked player lives on until its handles go.
    ZKTX::ZKWString name;
    EXPECT_EQ(Text(*second.GetName(&name)), u"Leak");
    first.Release();
    second.Release();
    // The identifier outlives the manager as well: it is removed once the second handle lets go of
    // the player.
    EXPECT_TRUE(log.Has(u"参照が無くなったのでSteamID(0x51) UserTag(0000000000000051)を削除します。", ZKJT::LOG_LEVEL_INFO));
}

TEST_F(JTPlayerDataTest, LocalPlayerAndHelper) {
    EXPECT_FALSE(ZKJT::GetCurrentPlayer().IsValid());
    ZKJTD::SteamPlayerData local(Id(0x9001), "Chosen");
    // The mark is set on the data before SetLocalPlayer receives it, and the handle from
    // GetCurrentPlayer then reports it.
    local.MarkAsLocalPlayer();
    Manager().SetLocalPlayer(local);
    const ZKJT::JTPlayerDataHandle current = ZKJT::GetCurrentPlayer();
    EXPECT_TRUE(current.IsLocalPlayer());
    EXPECT_EQ(current.GetSteamId(), 0x9001u);
    ZKJTD::SteamPlayerDataHelper helper(current);
    EXPECT_EQ(helper.GetSteamId(), 0x9001u);
    // The helper changes the shared player, not a copy, so the new name shows through current and
    // in the later dump.
    helper.SetName("Undead");
    ZKTX::ZKWString name;
    EXPECT_EQ(Text(*current.GetName(&name)), u"Undead");
    ZKJTD::SteamPlayerDataHelper empty{ZKJT::JTPlayerDataHandle()};
    EXPECT_EQ(empty.GetSteamId(), 0u);
    // Without a player behind it the helper must ignore the call and leave the current player
    // alone; the dump below still says Undead.
    empty.SetName("ignored");
    ZKTX::ZKWString dump;
    EXPECT_EQ(Text(*current.GetData()->ToString(&dump)), u"UserInfo( SteamId=0x9001, Name=Undead )");
}

TEST_F(JTPlayerDataTest, PlayerDataClassesAreRegisteredForCreationByClass) {
    ZKRF::ZKRuntimeClass* steam = ZKRF::GetRuntimeClassOf<ZKJTD::SteamPlayerData>();
    EXPECT_STREQ(steam->GetName(), "SteamPlayerData");
    EXPECT_EQ(steam->GetBaseClass(), ZKRF::GetRuntimeClassOf<ZKJTD::PlayerData>());
    EXPECT_STREQ(steam->GetBaseClass()->GetName(), "PlayerData");
    EXPECT_EQ(std::u16string(steam->GetWideName()), u"SteamPlayerData");
    // Creating a player by its class needs a registered constructor set, so a name and a base
    // class alone would not be enough.
    EXPECT_NE(steam->FindConstructorSet(), nullptr);
}

TEST_F(JTPlayerDataTest, PlayedWithNeedsSteam) {
    const ZKJT::JTPlayerDataHandle player = Read(PlayerRecordWriter::Build(0x76, u"Friend"));
    // SteamAPI_Init has not run in this test yet. The call must answer false, log the reason and
    // leave the played-with list empty.
    EXPECT_FALSE(ZKJT::RegisterPlayedWith(player));
    EXPECT_TRUE(log.Has(u"Steamが初期化されていなかったため一緒にプレイしたプレイヤーリスト登録に失敗しました。player=<Friend:"
                        u"0000000000000076>",
                        ZKJT::LOG_LEVEL_ERROR));
    EXPECT_TRUE(plat::steam::testing::GetPlayedWith().empty());
    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_TRUE(ZKJT::RegisterPlayedWith(player));
    EXPECT_EQ(plat::steam::testing::GetPlayedWith(), (std::vector<uint64_t>{0x76}));
    EXPECT_TRUE(log.Has(u"一緒にプレイしたプレイヤーリストに登録しました。player=<Friend:0000000000000076>", ZKJT::LOG_LEVEL_INFO));
    // Ends what SteamAPI_Init began, so that the initialised state does not stay behind for tests
    // in the same process that expect Steam to be down.
    SteamAPI_Shutdown();
}

// Stresses the reference count: four threads run 2000 rounds each while this thread calls Update
// 200 times. shared is held throughout, so no Update may drop the entry.
TEST_F(JTPlayerDataTest, HandlesCopiedAndReleasedOnFourThreadsWhileTheManagerUpdates) {
    ZKJT::JTPlayerDataHandle shared = Read(PlayerRecordWriter::Build(0x4444, u"Shared"));
    // This raw pointer holds no reference. It stays usable because shared and the manager both
    // keep the player alive until the final Release and Update.
    ZKJTD::PlayerData* data = shared.GetData();
    constexpr int kRounds = 2000;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&shared] {
            // Each round adds two references, one by copying and one by assigning, and gives both
            // back: copy by Release and assigned at the end of its scope. The destructor of copy
            // must not release a second time.
            for (int i = 0; i < kRounds; ++i) {
                ZKJT::JTPlayerDataHandle copy(shared);
                ZKJT::JTPlayerDataHandle assigned;
                assigned = copy;
                if (!(assigned == copy)) ADD_FAILURE();
                copy.Release();
            }
        });
    for (int i = 0; i < 200; ++i) Manager().Update();
    // The count is exact only after the joins; before them a worker could still hold its two
    // temporary references.
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(data->GetReferenceCount(), 2);  // the manager's and the test's
    Manager().Update();
    EXPECT_EQ(Manager().GetEntryCount(), 1u);
    shared.Release();
    Manager().Update();
    EXPECT_EQ(Manager().GetEntryCount(), 0u);
}

}  // namespace JTPlayerDataTest
