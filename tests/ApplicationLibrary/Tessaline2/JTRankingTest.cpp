/*
 * Checks the ranking code from single values up to whole requests. The first tests cover Variant
 * conversions and copies, the cursor of a score entry and behaviour without memory. The rest start
 * a request on a RankingManager, which does the work on its own thread and answers with an event;
 * EventLog collects those events and the test thread waits on it. A manager takes one request at a
 * time and stays busy until its finished thread has been joined by Join or Poll, so tests call one
 * of them before they ask again. Writers are declared before the manager that uses them and so
 * outlive it.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTRankingManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTRefusingAllocator.h"
#include "ApplicationLibrary/Tessaline2/JTSessionTestSupport.h"
#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionHandle.h"
#include "ApplicationLibrary/Tessaline2/Source/JTRequestManager.h"

namespace JTRankingTest {

using JTTestSupport::SessionLibraryTest;
using JTTestSupport::Text;

// What the Event thread delivered, in order; waits for an event of a kind.
class EventLog {
public:
    // Matches the plain callback signature, so the EventLog comes in through context. The same
    // function and context pair is used to remove the callback again.
    static bool Receive(const JTEvent& event, void* context) {
        EventLog* self = static_cast<EventLog*>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_events.push_back(event);
        self->m_arrived.notify_all();
        return true;
    }
    // The nth event of the kind (1: the first); a failed check (and an EVENT_NONE record) if none
    // comes.
    JTEvent WaitFor(zk_int32 kind, int occurrence = 1) {
        // found points into m_events, which may move when another event is added. The lock is held
        // until the event has been copied into the return value.
        std::unique_lock<std::mutex> lock(m_mutex);
        const JTEvent* found = nullptr;
        // The bound only keeps a broken build from hanging; a working one answers at once.
        const bool arrived = m_arrived.wait_for(lock, std::chrono::seconds(60), [&] {
            // Counting starts again from the first event at each wake-up, so events that came
            // before the wait count too. For occurrence 2 the first match only raises seen to 1
            // and the second one sets found.
            int seen = 0;
            for (const JTEvent& event : m_events)
                if (event.kind == kind && ++seen == occurrence) found = &event;
            return found != nullptr;
        });
        EXPECT_TRUE(arrived) << "no event " << kind;
        return arrived ? *found : JTEvent(ZKJT::EVENT_NONE);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<JTEvent> m_events;
};

// Records what the manager hands it and writes two scores into every entry.
class RecordingWriter : public ZKJT::ScoreWriter {
public:
    struct Entry {
        zk_uint64 steamId;
        zk_int32 characterId;
        std::u16string rankingName;
    };
    void WriteScores(const ZKTX::ZKWString& rankingName, zk_int32 context,
                     const ZKJTD::LibraryVector<ZKJT::JTScoreOutput*>& entries) override {
        ++calls;
        lastName = Text(rankingName);
        lastContext = context;
        // Copies the fields of each entry instead of keeping the pointers, so tests can look at
        // them after the request is over.
        for (ZKJT::JTScoreOutput* entry : entries) {
            seen.push_back({entry->GetPlayer().GetSteamId(), entry->GetCharacterId(), Text(entry->GetRankingName())});
            // The score follows from the character ID, so ID 7 gets 70. Both writes must succeed
            // for an entry that the manager prepared.
            EXPECT_TRUE(entry->WriteInt32(entry->GetCharacterId() * 10));
            EXPECT_TRUE(entry->WriteString(u"note"));
        }
    }
    int calls = 0;
    std::u16string lastName;
    zk_int32 lastContext = 0;
    std::vector<Entry> seen;
};

// The base manager with scripted platform answers, to reach the paths Steam never takes.
class ScriptedRankingManager : public ZKJTD::RankingManager {
public:
    ScriptedRankingManager() : RankingManager(u"Scripted") {}
    // The request thread calls the overrides below, so it has to be joined here, while this
    // class's part of the object still exists.
    ~ScriptedRankingManager() override { Join(); }
    bool readAnswer = true;
    zk_int32 verdict = 0;
    std::string checkedSecondText;

protected:
    bool PlatformReadByPlayer() override { return FillResults(); }
    bool PlatformReadByRank() override { return FillResults(); }
    // Always succeeds, so a write that fails with this manager was stopped by the manager's own
    // checks.
    bool PlatformWrite() override { return true; }
    zk_int32 PlatformVerifyString(const ZKTX::ZKWString&, const ZKTX::ZKString& secondText, zk_int32) override {
        // Keeps the narrow text as the platform step receives it, which lets a test check the
        // conversion from wide text.
        checkedSecondText = secondText.c_str();
        return verdict;
    }

private:
    // Puts the requested range into the one entry, so a test can tell that the arguments arrived:
    // first rank 3 and count 4 give character ID 7.
    bool FillResults() {
        ZKJTD::RankingScoreInput entry;
        entry.SetCharacterId(GetFirstRank() + GetRankCount());
        entry.AddScore(ZKJTD::Variant(42));
        GetResults().Add(entry);
        return readAnswer;
    }
};

class JTRankingTest : public SessionLibraryTest {
protected:
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ZKJTD::PlayerDataManager::Start();
        ASSERT_TRUE(ZKJT::JTEventManager::Initialize());
        ZKJT::JTEventManager::GetInstance()->RegisterCallback(&EventLog::Receive, &events);
    }
    void TearDown() override {
        // The flag is global and would otherwise stay on for the next test, where Poll would
        // behave differently.
        ZKJTD::SetRankingFlag(false);
        SessionLibraryTest::TearDown();
    }

    // Goes through the player manager, so asking twice for one Steam ID gives handles to the same
    // player.
    static ZKJT::JTPlayerDataHandle Player(zk_uint64 steamId) {
        zk_uint8 bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<zk_uint8>(steamId >> (8 * i));
        ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
        const ZKJTD::SteamPlayerData data(players->CreateOnlineIDFromBinary(bytes, 8), "p");
        return players->GetOrCreateHandle(data);
    }
    static ZKTX::ZKWString Name(const zk_wchar* text) {
        ZKTX::ZKWString name(ZKJTD::GetLibraryAllocator());
        name = text;
        return name;
    }
    // The request's thread has finished its cycle (its event is out by then).
    static void WaitForIdleState(ZKJTD::RankingManager& manager) {
        while (manager.GetState() != ZKJTD::RankingManager::STATE_IDLE) std::this_thread::yield();
    }

    EventLog events;
    ZKJTD::LibraryVector<ZKJT::JTPlayerDataHandle> players{ZKJTD::GetLibraryAllocator()};
    ZKJTD::LibraryVector<zk_int32> ids{ZKJTD::GetLibraryAllocator()};
};

// ---- Values and entries -------------------------------------------------------------------------

TEST_F(JTRankingTest, ValuesConvertByTheirKind) {
    struct Case {
        ZKJTD::Variant value;
        zk_int32 int32;
        zk_int64 int64;
        zk_float64 real;
        std::u16string text;
    };
    // Integers narrow by dropping high bits, as 0x123456789 becomes 0x23456789, while reals and
    // texts are limited to the range, as 3e9 becomes 0x7FFFFFFF. A real of -2.5 gives -3, not -2.
    // Text skips leading spaces and stops at the first character that does not fit, so " -1.5e2x"
    // reads as -1 for an integer and -150 for a real.
    const Case cases[] = {
        {ZKJTD::Variant(-7), -7, -7, -7.0, u"-7"},
        {ZKJTD::Variant::FromInt64(0x123456789ll), 0x23456789, 0x123456789ll, 4886718345.0, u"4886718345"},
        {ZKJTD::Variant(-2.5), -3, -3, -2.5, u"-2.500000"},
        {ZKJTD::Variant(3e9), 0x7FFFFFFF, 3000000000ll, 3e9, u"3000000000.000000"},
        {ZKJTD::Variant(-1e30), static_cast<zk_int32>(0x80000000u), static_cast<zk_int64>(0x8000000000000000ull), -1e30,
         u""},
        {ZKJTD::Variant(u"  12abc"), 12, 12, 12.0, u"  12abc"},
        {ZKJTD::Variant(u" -1.5e2x"), -1, -1, -150.0, u" -1.5e2x"},
        // Only the first 16 characters count.
        {ZKJTD::Variant(u"12345678901234567"), 0x7FFFFFFF, 1234567890123456ll, 1234567890123456.0,
         u"12345678901234567"},
        {ZKJTD::Variant("\x01\x02", 2), 0, 0, 0.0, u""},
        {ZKJTD::Variant(), 0, 0, 0.0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.value.GetKind() << " " << std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(c.value.ToInt32(), c.int32);
        EXPECT_EQ(c.value.ToInt64(), c.int64);
        EXPECT_DOUBLE_EQ(c.value.ToDouble(), c.real);
        // A real with an empty expected text has its text form left unchecked. For the other kinds
        // an empty text is itself the expectation.
        if (!c.text.empty() || c.value.GetKind() != ZKJTD::Variant::KIND_DOUBLE)
            EXPECT_EQ(Text(c.value.ToString()), c.text);
    }
}

TEST_F(JTRankingTest, TextAndBlockValuesOwnTheirCopies) {
    ZKJTD::Variant text(u"AB");
    ZKJTD::Variant block("\x05\x06\x07", 3);
    // One copy is made by construction and one by assignment, because both paths have to duplicate
    // the data. Clearing the sources would expose a shared buffer.
    const ZKJTD::Variant textCopy(text);
    ZKJTD::Variant blockCopy;
    blockCopy = block;
    text.Clear();
    block.Clear();
    EXPECT_EQ(text.GetKind(), ZKJTD::Variant::KIND_EMPTY);
    EXPECT_EQ(Text(textCopy.ToString()), u"AB");
    zk_uint8 bytes[8] = {};
    // Two 16-bit units make four bytes; the terminator is not counted.
    EXPECT_EQ(textCopy.ToBinary(bytes, sizeof(bytes)), 4u);
    EXPECT_EQ(std::memcmp(bytes, "A\0B\0", 4), 0);
    EXPECT_EQ(blockCopy.ToBinary(bytes, sizeof(bytes)), 3u);
    EXPECT_EQ(std::memcmp(bytes, "\x05\x06\x07", 3), 0);
}

TEST_F(JTRankingTest, AScoreInputReadsBinaryFormsWithinTheBuffer) {
    ZKJTD::RankingScoreInput input;
    input.AddScore(ZKJTD::Variant(0x04030201));
    input.AddScore(ZKJTD::Variant("\x0a\x0b\x0c\x0d\x0e\x0f", 6));
    zk_uint32 size = 0;
    EXPECT_TRUE(input.ReadBinary(nullptr, 0, &size));  // asks for the size only
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(input.GetCursor(), 0);
    zk_uint8 buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // With room for two bytes the integer is cut to 01 02, yet the call succeeds and moves the
    // cursor. A caller has to compare size with its capacity to notice the cut.
    EXPECT_TRUE(input.ReadBinary(buffer, 2, &size));
    EXPECT_EQ(size, 4u);  // the full size of the integer
    EXPECT_EQ(buffer[0], 0x01);
    EXPECT_EQ(buffer[1], 0x02);
    EXPECT_EQ(buffer[2], 0xEE);  // nothing beyond the capacity
    EXPECT_EQ(input.GetCursor(), 1);
    // The block has six bytes and four fit, but the cursor still moves past it. The size reported
    // here does not show that two bytes are left over, so ask for the size first.
    EXPECT_TRUE(input.ReadBinary(buffer, 4, &size));
    EXPECT_EQ(size, 4u);  // a block reports what was copied
    EXPECT_EQ(buffer[3], 0x0d);
    EXPECT_TRUE(input.IsEnd());
}

TEST_F(JTRankingTest, AScoreInputsCursorStopsAtBothEnds) {
    ZKJTD::RankingScoreInput input;
    for (zk_int32 i = 0; i < 3; ++i) input.AddScore(ZKJTD::Variant(i));
    // Skip limits the cursor to 0 and the score count. Its answer tells whether the end was
    // reached, not whether the full step was possible: 2 of 3 gives false, and 10 gives true.
    EXPECT_FALSE(input.Skip(2));
    EXPECT_EQ(input.GetCursor(), 2);
    EXPECT_FALSE(input.Skip(-5));
    EXPECT_EQ(input.GetCursor(), 0);
    EXPECT_TRUE(input.Skip(10));
    EXPECT_EQ(input.GetCursor(), 3);
    EXPECT_TRUE(input.IsEnd());

    // At the end every read logs and answers false without moving.
    zk_int32 value = 99;
    zk_int64 value64 = 99;
    zk_float64 real = 9.0;
    ZKTX::ZKWString text;
    zk_uint32 size = 99;
    EXPECT_FALSE(input.ReadInt32(&value));
    EXPECT_FALSE(input.ReadInt64(&value64));
    EXPECT_FALSE(input.ReadDouble(&real));
    EXPECT_FALSE(input.ReadString(&text));
    EXPECT_FALSE(input.ReadBinary(nullptr, 0, &size));
    EXPECT_EQ(value, 99);
    EXPECT_EQ(size, 99u);
    EXPECT_EQ(input.GetCursor(), 3);
    EXPECT_EQ(log.Count(u"読み出し可能なスコアーがありません", ZKJT::LOG_LEVEL_ERROR), 5);

    input.Rewind();
    EXPECT_TRUE(input.ReadInt32(&value));
    EXPECT_EQ(value, 0);
    const ZKJTD::RankingScoreInput copy(input);  // the cursor travels with the copy
    EXPECT_EQ(copy.GetCursor(), 1);
    EXPECT_EQ(copy.GetScoreCount(), 3u);
}

TEST_F(JTRankingTest, ThePropertyKnowsTheFiveValueTypesAndLogsItsRelease) {
    {
        // Lives in its own block because the release line checked below is logged when the manager
        // is destroyed.
        ZKJTD::SteamRankingManager manager;
        const ZKJTD::RankingProperty& property = manager.GetProperty();
        EXPECT_EQ(Text(property.GetPlatformName()), u"Steam");
        EXPECT_EQ(property.GetTypeCode(u"I32"), 0xF0000001u);
        EXPECT_EQ(property.GetTypeCode(u"BIN"), 0xF0000005u);
        EXPECT_EQ(property.GetTypeCode(u"XYZ"), 0u);
        EXPECT_EQ(property.GetTypeCount(), 5u);
        EXPECT_EQ(property.GetStringCount(), 0u);
        EXPECT_STREQ(manager.GetName(), "Tessaline Ranking");
        EXPECT_EQ(manager.GetStackSize(), 16384);
        EXPECT_EQ(manager.GetCycleMicroseconds(), 1);
        EXPECT_TRUE(manager.IsIdle());
    }
    // An ordinary release is logged at error level, so this line does not mean that something
    // failed.
    EXPECT_TRUE(log.Has(u"ランキングのプロパティ情報を解放しました", ZKJT::LOG_LEVEL_ERROR));
}

TEST_F(JTRankingTest, WithoutMemoryWritesFailAndCopiesStayEmpty) {
    // Built before the heap starts to refuse, because the block needs memory for its own bytes.
    ZKJTD::Variant block("\x01\x02\x03", 3);
    JTTestSupport::RefusingLibraryAllocator heap;
    ZKJTD::RankingScoreOutput output;  // its scores live on the refusing heap
    heap.Refuse(true);
    EXPECT_FALSE(output.WriteInt32(5));
    EXPECT_FALSE(output.WriteBinary("\x01", 1));
    EXPECT_EQ(log.Count(u"メモリ不足のためスコア値を書き込めません。", ZKJT::LOG_LEVEL_ERROR), 2);
    // A copy that gets no memory becomes an empty value instead of a block with missing data, and
    // reading it is still allowed.
    const ZKJTD::Variant copy(block);
    EXPECT_EQ(copy.GetKind(), ZKJTD::Variant::KIND_EMPTY);
    EXPECT_EQ(copy.ToBinary(nullptr, 0), 0u);
    EXPECT_GE(log.Count(u"ネットワークメモリ不足です。", ZKJT::LOG_LEVEL_ERROR), 1);
    heap.Refuse(false);
    // The same output works again once memory is back, and the count of 1 shows that the refused
    // writes left no half-made score behind.
    EXPECT_TRUE(output.WriteInt32(5));
    EXPECT_EQ(output.GetScores().size(), 1u);
}

// ---- Requests -----------------------------------------------------------------------------------

TEST_F(JTRankingTest, AWriteWithMorePlayersThanIdsWritesThePairs) {
    for (zk_uint64 id : {0x11ull, 0x22ull, 0x33ull}) players.push_back(Player(id));
    ids.push_back(7);
    ids.push_back(8);
    RecordingWriter writer;
    ZKJTD::SteamRankingManager manager;
    ASSERT_TRUE(manager.WriteRanking(Name(u"Board"), players, ids, &writer, 55));
    const JTEvent event = events.WaitFor(ZKJT::EVENT_WRITE_RANKING);
    EXPECT_FALSE(event.succeeded);
    // The caller's context 55 goes to the writer, while the event of a write carries 0.
    EXPECT_EQ(event.context, 0);
    EXPECT_TRUE(log.Has(u"プレイヤー数とキャラクターID数が一致しません：nPlayer=3, nPcID=2", ZKJT::LOG_LEVEL_ERROR));
    EXPECT_TRUE(log.Has(u"ランキング書き込みは未実装。", ZKJT::LOG_LEVEL_ERROR));
    // The request thread fills the writer without a lock, so its fields are read only after the
    // join.
    manager.Join();
    ASSERT_EQ(writer.calls, 1);
    EXPECT_EQ(writer.lastName, u"Board");
    EXPECT_EQ(writer.lastContext, 55);
    ASSERT_EQ(writer.seen.size(), 2u);
    EXPECT_EQ(writer.seen[0].steamId, 0x11u);
    EXPECT_EQ(writer.seen[0].characterId, 7);
    EXPECT_EQ(writer.seen[1].steamId, 0x22u);
    EXPECT_EQ(writer.seen[1].characterId, 8);
    EXPECT_EQ(writer.seen[1].rankingName, u"Board");
}

TEST_F(JTRankingTest, AWriteWithoutPlayersOrWriterFailsWithoutCallingTheWriter) {
    RecordingWriter writer;
    ids.push_back(1);
    {
        ZKJTD::SteamRankingManager manager;
        ASSERT_TRUE(manager.WriteRanking(Name(u"Board"), players, ids, &writer, 1));
        EXPECT_FALSE(events.WaitFor(ZKJT::EVENT_WRITE_RANKING).succeeded);
    }
    players.push_back(Player(0x44));
    {
        ScriptedRankingManager manager;  // a platform that would write
        ASSERT_TRUE(manager.WriteRanking(Name(u"Board"), players, ids, nullptr, 1));
        // Both requests report to the same EventLog, so this one has to wait for the second event
        // of the kind; the first came from the request without players.
        EXPECT_FALSE(events.WaitFor(ZKJT::EVENT_WRITE_RANKING, 2).succeeded);
    }
    EXPECT_EQ(writer.calls, 0);
    EXPECT_EQ(log.Count(u"ランキング書き込みは未実装。"), 0);
    EXPECT_EQ(log.Count(u"イベント<EVENT_WRITE_RANKING>を登録しました：結果=失敗"), 2);
}

TEST_F(JTRankingTest, SteamReadsAndChecksFailAfterOneErrorLine) {
    struct Case {
        zk_int32 kind;
        const char16_t* error;
    };
    for (const Case& c : {Case{ZKJT::EVENT_READ_RANKING_BY_RANK, u"ランキング読み込みは未実装。"},
                          Case{ZKJT::EVENT_READ_RANKING_BY_PLAYER, u"ランキング読み込みは未実装。"},
                          Case{ZKJT::EVENT_VERIFY_STRING_RESULT, u"不適切な文字列のチェックは未対応。"}}) {
        SCOPED_TRACE(c.kind);
        // Both read cases log the same text, so without this the second would count the first
        // one's line as well.
        log.Clear();
        // A new manager for each case avoids having to join and reuse the previous thread.
        ZKJTD::SteamRankingManager manager;
        if (c.kind == ZKJT::EVENT_READ_RANKING_BY_RANK) {
            ASSERT_TRUE(manager.ReadRankingByRank(Name(u"Board"), 1, 10));
        } else if (c.kind == ZKJT::EVENT_READ_RANKING_BY_PLAYER) {
            players.assign(1, Player(0x55));
            ASSERT_TRUE(manager.ReadRankingByPlayer(Name(u"Board"), players, ids));
        } else {
            ASSERT_TRUE(manager.VerifyString(Name(u"text"), Name(u"second"), 31));
        }
        const JTEvent event = events.WaitFor(c.kind);
        EXPECT_FALSE(event.succeeded);
        // A failed request carries no result collection, so receivers must check the pointer
        // before using it.
        EXPECT_EQ(event.rankingResults, nullptr);
        if (c.kind == ZKJT::EVENT_VERIFY_STRING_RESULT) {
            EXPECT_EQ(static_cast<zk_uint32>(event.value), 0xFF000081u);
            EXPECT_EQ(event.context, 31);
        }
        manager.Join();
        EXPECT_EQ(log.Count(c.error, ZKJT::LOG_LEVEL_ERROR), 1);
    }
}

TEST_F(JTRankingTest, ARequestWaitsForPollToJoinThePreviousOne) {
    ZKJTD::SteamRankingManager manager;
    ASSERT_TRUE(manager.ReadRankingByRank(Name(u"Board"), 1, 5));
    events.WaitFor(ZKJT::EVENT_READ_RANKING_BY_RANK);
    // The event is sent before the thread ends its cycle, so waiting for the event alone would not
    // guarantee STATE_IDLE.
    WaitForIdleState(manager);
    EXPECT_FALSE(manager.IsIdle());  // its thread object still exists
    // STATE_IDLE is not enough for a new request. IsIdle also requires that the old thread is
    // gone, and a refused caller has to try again after Poll.
    EXPECT_FALSE(manager.VerifyString(Name(u"a"), Name(u"b"), 1));
    EXPECT_EQ(manager.GetState(), ZKJTD::RankingManager::STATE_IDLE);  // the refused request changed nothing

    manager.Poll();  // rankings not enabled: the Steam manager leaves the thread alone
    EXPECT_FALSE(manager.IsIdle());
    ZKJTD::SetRankingFlag(true);
    // With rankings enabled Poll joins the finished thread, and the manager accepts requests
    // again.
    manager.Poll();
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_TRUE(manager.VerifyString(Name(u"a"), Name(u"b"), 1));
    events.WaitFor(ZKJT::EVENT_VERIFY_STRING_RESULT);
}

TEST_F(JTRankingTest, TextCheckVerdictsMapToResults) {
    struct Case {
        zk_int32 verdict;
        bool succeeded;
        zk_uint32 value;
    };
    // Verdicts 3 and 9 give the same value and differ only in succeeded, so a receiver has to look
    // at both fields. 9 stands for a verdict outside 0 to 3.
    const Case cases[] = {{0, true, 0u}, {1, true, 0xFF000016u}, {2, true, 1u}, {3, false, 0xFF000081u},
                          {9, true, 0xFF000081u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict);
        // All cases wait for the same event kind. A fresh log for each one keeps the first event
        // found from being an earlier case's answer.
        EventLog answers;
        ZKJT::JTEventManager::GetInstance()->RegisterCallback(&EventLog::Receive, &answers);
        ScriptedRankingManager manager;
        manager.verdict = c.verdict;
        ASSERT_TRUE(manager.VerifyString(Name(u"text"), Name(u"zweite Ä"), 12));
        const JTEvent event = answers.WaitFor(ZKJT::EVENT_VERIFY_STRING_RESULT);
        manager.Join();
        // answers ends with this loop pass, so the event manager must not keep a pointer to it.
        ZKJT::JTEventManager::GetInstance()->RemoveCallback(&EventLog::Receive, &answers);
        EXPECT_EQ(event.succeeded, c.succeeded);
        EXPECT_EQ(static_cast<zk_uint32>(event.value), c.value);
        EXPECT_EQ(event.context, 12);
        // The second text reaches the platform step as UTF-8, where the last letter takes the two
        // bytes C3 84.
        EXPECT_EQ(manager.checkedSecondText, "zweite \xC3\x84");
    }
}

TEST_F(JTRankingTest, ASuccessfulReadCarriesACopyOfItsResults) {
    ScriptedRankingManager manager;
    ASSERT_TRUE(manager.ReadRankingByRank(Name(u"Board"), 3, 4));
    const JTEvent event = events.WaitFor(ZKJT::EVENT_READ_RANKING_BY_RANK);
    manager.Join();
    EXPECT_TRUE(event.succeeded);
    ASSERT_NE(event.rankingResults, nullptr);
    // The event's copy outlives the manager's collection, which the request emptied.
    JTEvent copy(ZKJT::EVENT_NONE);
    copy = event;
    ASSERT_NE(copy.rankingResults, nullptr);
    // Assigning an event duplicates its results, so each event has a collection of its own and
    // either may go first.
    EXPECT_NE(copy.rankingResults, event.rankingResults);
    ASSERT_EQ(copy.rankingResults->GetCount(), 1u);
    // Taken by value because reading a score moves the entry's cursor.
    ZKJTD::RankingScoreInput entry = copy.rankingResults->GetEntry(0);
    EXPECT_EQ(entry.GetCharacterId(), 7);
    zk_int32 score = 0;
    EXPECT_TRUE(entry.ReadInt32(&score));
    EXPECT_EQ(score, 42);
}

// Follows one request through the queue: started by the first update, kept while its thread is
// unjoined, and removed by the first update after Poll. The queue goes by the manager being idle,
// not by the event having arrived.
TEST_F(JTRankingTest, TheRequestQueueKeepsARankingRequestUntilPollJoinedIt) {
    ZKJTD::AcquireRequestManager();
    ZKJTD::SteamRankingManager manager;
    // Without the flag, Poll would leave the Steam manager's thread unjoined and the request would
    // stay in the queue.
    ZKJTD::SetRankingFlag(true);
    ZKJTD::Request request(ZKJTD::REQUEST_VERIFY_STRING);
    request.rankingManager = &manager;
    request.text1 = u"text";
    request.context = 4;
    ASSERT_TRUE(ZKJTD::AddRequest(request));
    ZKJTD::UpdateRequests();  // started: the manager is busy
    EXPECT_EQ(ZKJTD::GetRequestCount(), 1u);
    EXPECT_EQ(events.WaitFor(ZKJT::EVENT_VERIFY_STRING_RESULT).context, 4);
    WaitForIdleState(manager);
    ZKJTD::UpdateRequests();  // the thread is not joined yet
    EXPECT_EQ(ZKJTD::GetRequestCount(), 1u);
    manager.Poll();
    ZKJTD::UpdateRequests();
    EXPECT_EQ(ZKJTD::GetRequestCount(), 0u);
    // Three updates ran but the check was made once, so a queued request is not started again
    // while it waits.
    EXPECT_EQ(log.Count(u"不適切な文字列のチェックは未対応。"), 1);
    ZKJTD::ReleaseRequestManager();
}

// Sees the session's references while the write runs.
class SessionWatchingWriter : public ZKJT::ScoreWriter {
public:
    // Keeps a plain pointer so that the watcher adds no reference to the number it is measuring.
    explicit SessionWatchingWriter(const ZKJTD::SessionLight* session) : m_session(session) {}
    void WriteScores(const ZKTX::ZKWString&, zk_int32, const ZKJTD::LibraryVector<ZKJT::JTScoreOutput*>&) override {
        referencesDuringWrite = m_session->GetReferenceCount();
    }
    zk_int32 referencesDuringWrite = 0;

private:
    const ZKJTD::SessionLight* m_session;
};

// The handle holds one reference and the running request a second, so the session cannot vanish
// during a write even if the caller drops its handle.
TEST_F(JTRankingTest, AWriteInASessionHoldsTheSessionUntilItIsDone) {
    JTSessionTestSupport::TestSession* session =
        new (ZKJTD::GetLibraryAllocator()) JTSessionTestSupport::TestSession();
    ZKJT::JTSessionHandle handle(session);
    players.push_back(Player(0x66));
    ids.push_back(3);
    SessionWatchingWriter writer(session);
    ZKJTD::SteamRankingManager manager;
    ASSERT_TRUE(manager.WriteRanking(handle, Name(u"Board"), players, ids, &writer, 0));
    EXPECT_FALSE(events.WaitFor(ZKJT::EVENT_WRITE_RANKING).succeeded);
    // The reference is given back as the request ends, which may be after its event, so the count
    // is checked once the state is idle.
    WaitForIdleState(manager);
    EXPECT_EQ(writer.referencesDuringWrite, 2);
    EXPECT_EQ(session->GetReferenceCount(), 1);  // given back when the request ended
}

}  // namespace JTRankingTest
