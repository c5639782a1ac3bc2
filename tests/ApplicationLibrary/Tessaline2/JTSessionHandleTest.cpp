/*
 * Checks the session handle as a counted pointer to a session: what it answers when empty, how
 * assignment and release move the count, and which calls reach the session behind it. Sessions
 * come from the library allocator through the fixture, and a bool owned by the test body records
 * their destruction, so it has to outlive the last handle. A counted output stream does the same
 * for streams given back. The remaining cases need no session: they cover deep copies of lobby
 * member records, also while the allocator refuses, and the codes that count as a disconnection.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSessionHandle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include "ApplicationLibrary/Tessaline2/JTRefusingAllocator.h"
#include "ApplicationLibrary/Tessaline2/JTSessionTestSupport.h"
#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLobbyMemberInfo.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionSearchResult.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace JTSessionHandleTest {

using JTTestSupport::SessionLibraryTest;

// A session on the library allocator that tells when its last reference went.
class WatchedSession : public JTSessionTestSupport::TestSession {
public:
    explicit WatchedSession(bool* deleted) : m_deleted(deleted) {}
    // Writes through the pointer given at construction, so the bool must still be in scope when
    // the last handle goes. The tests declare it ahead of the handles for that reason.
    ~WatchedSession() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

// A counted output stream that records flushes and its last release.
class CountedOutput : public ZKIO::ZKOutputStream, public ZKUT::ZKReferenceCountObject {
public:
    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    zk_uint32 Write(const void*, zk_uint32 size) override { return size; }
    zk_uint32 GetWritableSize() override { return 100; }
    void Close() override {}
    void Flush() override { ++flushes; }
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 0; }
    zk_uint32 GetAsyncGranularity() override { return 0; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool WriteExact(const void*, zk_uint32) override { return false; }
    // Only notes the call. The object lives on the test's stack, so a real delete here would be
    // invalid, and the test can still read both counters afterwards.
    void DeleteSelf() override { deleted = true; }

    int flushes = 0;
    bool deleted = false;
};

class JTSessionHandleTest : public SessionLibraryTest {
protected:
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ZKJTD::PlayerDataManager::Start();
    }

    // The session is returned without a reference of its own. The caller has to wrap it in a
    // handle, which takes the first one and thereby decides when it is deleted.
    WatchedSession* NewSession(bool* deleted) {
        return new (ZKJTD::GetLibraryAllocator()) WatchedSession(deleted);
    }
};

TEST_F(JTSessionHandleTest, AnEmptyHandleAnswersEveryOperationWithItsFailureValue) {
    ZKJT::JTSessionHandle handle;
    const ZKJT::JTPlayerDataHandle player;
    const JTDataType types[] = {JTDataType::GameData()};
    EXPECT_FALSE(handle.IsValid());
    handle.SetDataTypes(types, 1);
    EXPECT_FALSE(handle.CreateSession(ZKJT::JTSessionPropertyList()));
    EXPECT_FALSE(handle.JoinSession(ZKJT::JTSessionSearchResult()));
    EXPECT_FALSE(handle.LeaveSession());
    EXPECT_FALSE(handle.LeaveSessionWithError());
    EXPECT_FALSE(handle.KickOut(player));
    EXPECT_FALSE(handle.GetHost().IsValid());
    EXPECT_EQ(handle.GetInputStream(0, player), nullptr);
    EXPECT_EQ(handle.GetOutputStream(0, player), nullptr);
    EXPECT_FALSE(handle.ReleaseInputStream(nullptr));
    EXPECT_FALSE(handle.ReleaseOutputStream(nullptr));
    ZKJT::JTSessionSearchResult result;
    EXPECT_FALSE(handle.GetSearchResult(result, 1));
    handle.EnableVoiceChat();
    EXPECT_FALSE(handle.IsMemberTalking(player));
    EXPECT_FALSE(handle.IsMemberInVoiceChat(player));
    EXPECT_FALSE(handle.SetMemberMute(player, true));

    ZKJTD::LibraryVector<ZKJT::JTPlayerDataHandle> members(ZKJTD::GetLibraryAllocator());
    // Two entries go in first, so that an emptied list can be told from one the handle never
    // touched.
    members.push_back(ZKJT::JTPlayerDataHandle());
    members.push_back(ZKJT::JTPlayerDataHandle());
    handle.GetMemberList(members);
    EXPECT_TRUE(members.empty());
}

TEST_F(JTSessionHandleTest, AnEmptyHandleStillGivesAStreamBack) {
    ZKJT::JTSessionHandle handle;
    CountedOutput output;
    // With this single reference held, the give-back through the empty handle must be the last
    // release: one flush, then DeleteSelf.
    output.AddRef();
    EXPECT_FALSE(handle.ReleaseOutputStream(&output));
    EXPECT_EQ(output.flushes, 1);
    EXPECT_TRUE(output.deleted);
}

TEST_F(JTSessionHandleTest, HandlesShareTheSessionWhichGoesWithTheLastOne) {
    bool deleted = false;
    WatchedSession* session = NewSession(&deleted);
    {
        ZKJT::JTSessionHandle first(session);
        EXPECT_EQ(session->GetReferenceCount(), 1);
        // The count is 1 here, so letting go of the old session before taking the new one would
        // delete it in the middle of the assignment.
        first = first;  // self-assignment keeps it
        EXPECT_TRUE(first.IsValid());
        EXPECT_EQ(session->GetReferenceCount(), 1);
        EXPECT_FALSE(deleted);

        ZKJT::JTSessionHandle second;
        second = first;
        ZKJT::JTSessionHandle third(second);
        EXPECT_EQ(session->GetReferenceCount(), 3);
        // The count goes from 3 to 2 here and to 1 when second takes over the empty handle, which
        // leaves third as the sole owner until the block ends.
        first.Release();
        EXPECT_FALSE(first.IsValid());
        second = first;  // an empty handle over the last-but-one
        EXPECT_EQ(session->GetReferenceCount(), 1);
        EXPECT_FALSE(deleted);
        EXPECT_EQ(third.GetSession(), session);
    }
    EXPECT_TRUE(deleted);
}

// Assignment never holds two handle locks, so two threads assigning two handles to each other
// cannot deadlock, and the counts stay exact.
TEST_F(JTSessionHandleTest, TwoHandlesAssignedToEachOtherFromTwoThreads) {
    // Both flags stand outside the block, because the sessions write to them when a and b are
    // destroyed at its end.
    bool firstDeleted = false;
    bool secondDeleted = false;
    {
        ZKJT::JTSessionHandle a(NewSession(&firstDeleted));
        ZKJT::JTSessionHandle b(NewSession(&secondDeleted));
        std::thread left([&] {
            for (int i = 0; i < 20000; ++i) a = b;
        });
        std::thread right([&] {
            for (int i = 0; i < 20000; ++i) b = a;
        });
        // Both threads are joined before the handles are looked at, so the checks below see
        // settled counts.
        left.join();
        right.join();
        ASSERT_TRUE(a.IsValid());
        ASSERT_TRUE(b.IsValid());
        // Each live session is held by exactly the handles that point at it; a session no handle
        // points at is gone. (The last two assignments may cross, leaving the two swapped.)
        if (a.GetSession() == b.GetSession()) {
            EXPECT_EQ(a.GetSession()->GetReferenceCount(), 2);
            // With both handles on one session the other has lost its last reference, so exactly
            // one flag is set.
            EXPECT_NE(firstDeleted, secondDeleted);
        } else {
            EXPECT_EQ(a.GetSession()->GetReferenceCount(), 1);
            EXPECT_EQ(b.GetSession()->GetReferenceCount(), 1);
            EXPECT_FALSE(firstDeleted || secondDeleted);
        }
    }
    // Whichever way the assignments ended, the closing block dropped the last references, so
    // neither session may survive it.
    EXPECT_TRUE(firstDeleted);
    EXPECT_TRUE(secondDeleted);
}

TEST_F(JTSessionHandleTest, AHandleForwardsToItsSession) {
    bool deleted = false;
    WatchedSession* session = NewSession(&deleted);
    ZKJT::JTSessionHandle handle(session);
    // The raw pointer stays usable because the handle already holds a reference.
    ASSERT_TRUE(session->Initialize());

    // No members yet: the list is emptied, there is no host and no stream.
    ZKJTD::LibraryVector<ZKJT::JTPlayerDataHandle> members(ZKJTD::GetLibraryAllocator());
    members.push_back(ZKJT::JTPlayerDataHandle());
    handle.GetMemberList(members);
    EXPECT_TRUE(members.empty());
    EXPECT_FALSE(handle.GetHost().IsValid());

    // The creation reaches the session's task queue.
    EXPECT_TRUE(handle.CreateSession(ZKJT::JTSessionPropertyList()));
    // CreateSession answers true once its task is queued. The session's own hook runs only in this
    // step.
    session->Update();
    EXPECT_TRUE(session->Called("BeginCreateSession"));

    // A stream given back through a live session is the session's to release.
    CountedOutput output;
    output.AddRef();
    EXPECT_TRUE(handle.ReleaseOutputStream(&output));
    EXPECT_EQ(output.flushes, 0);  // the test session keeps its streams
    EXPECT_FALSE(output.deleted);
    // The handle held the only reference, so the session pointer dangles from here on and only the
    // flag may be read.
    handle.Release();
    EXPECT_TRUE(deleted);
}

// ---- Lobby member records -------------------------------------------------------------------------

TEST_F(JTSessionHandleTest, ALobbyMemberRecordCopiesDeeplyAndReplacesOnAssignment) {
    ZKJT::JTSessionPropertyList properties;
    properties.push_back(ZKJT::JTSessionProperty(7, static_cast<zk_int32>(42), 0));
    const unsigned char bytes[5] = {1, 2, 3, 4, 5};
    ZKJT::JTLobbyMemberInfo original(properties, bytes, sizeof(bytes));
    ZKJT::JTLobbyMemberInfo copy(original);
    ASSERT_EQ(copy.GetDataSize(), 5u);
    // The copy needs a block of its own: with a shared one, clearing or destroying either record
    // would pull the bytes from under the other.
    EXPECT_NE(copy.GetData(), original.GetData());
    EXPECT_EQ(std::memcmp(copy.GetData(), bytes, 5), 0);
    // The data block has to start on a 16-byte boundary, although only five bytes are stored.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy.GetData()) % 16, 0u);
    ASSERT_EQ(copy.GetProperties().size(), 1u);

    ZKJT::JTLobbyMemberInfo empty;
    // The target holds five bytes and one property at this point, so the assignment has to drop
    // both and not merely skip an empty source.
    copy = empty;
    EXPECT_EQ(copy.GetData(), nullptr);
    EXPECT_EQ(copy.GetDataSize(), 0u);
    EXPECT_TRUE(copy.GetProperties().empty());
    copy = copy;
    EXPECT_TRUE(copy.GetProperties().empty());
    // A size of 0 yields a null data pointer even though the source pointer is valid.
    ZKJT::JTLobbyMemberInfo zeroSized(properties, bytes, 0);
    EXPECT_EQ(zeroSized.GetData(), nullptr);
}

TEST_F(JTSessionHandleTest, ALobbyMemberRecordWithoutMemoryKeepsThePartsEmpty) {
    ZKJT::JTSessionPropertyList properties;
    properties.push_back(ZKJT::JTSessionProperty(7, static_cast<zk_int32>(42), 0));
    const unsigned char bytes[5] = {1, 2, 3, 4, 5};
    ZKJT::JTLobbyMemberInfo original(properties, bytes, sizeof(bytes));
    // Installed after the original record has its memory, so that only the assignment can run dry.
    // It is declared before the target and so outlives it, which keeps the target's frees on a
    // live allocator.
    JTTestSupport::RefusingLibraryAllocator allocator;
    ZKJT::JTLobbyMemberInfo target;
    allocator.Refuse(true);
    // Earlier messages are dropped so that the count below belongs to the one assignment.
    log.Clear();
    target = original;
    allocator.Refuse(false);
    EXPECT_TRUE(target.GetProperties().empty());
    EXPECT_EQ(target.GetData(), nullptr);
    EXPECT_EQ(target.GetDataSize(), 0u);
    // Two parts need memory, the property list and the byte block, and the single assignment logs
    // the shortage twice.
    EXPECT_EQ(log.Count(u"ネットワークメモリ不足です。", ZKJT::LOG_LEVEL_ERROR), 2);
}

TEST(JTDisconnectionReasonTest, TheTransportAndTimeOutCodesAreDisconnections) {
    struct Case {
        zk_uint32 detail;
        zk_uint32 code;
        bool expected;
    };
    // The detail can decide the answer: 0x8001101D is a disconnection with detail 4 but not with 0
    // or 7. The false rows also hold close neighbours of accepted codes, such as 0x80002001 and
    // 0x80002003 beside 0x80002002, so a test for a whole range would fail here.
    const Case cases[] = {
        {0, 0x80000002u, true},  {0, 0x80000004u, true},  {0, 0x80002002u, true},  {0, 0x80002005u, true},
        {0, 0x80002006u, true},  {0, 0x80002008u, true},  {9, 0x80011020u, true},  {4, 0x8001101Du, true},
        {0, 0x8001101Du, false}, {7, 0x8001101Du, false}, {0, 0x80002001u, false}, {0, 0x80002003u, false},
        {0, 0x80002009u, false}, {0, 0x80000003u, false}, {0, 0x8001101Cu, false}, {0, 0u, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZKJT::IsDisconnectionReason(c.detail, c.code), c.expected) << std::hex << c.code << " " << c.detail;
}

}  // namespace JTSessionHandleTest
