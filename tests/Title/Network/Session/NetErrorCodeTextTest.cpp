// The error-code texts a player reads out to support: the N-code of the last result of a member or
// of the local side, the S-code of a server failure with the file name's CRC-32, the last-result
// table's keeping of ten members, and the login's random letters.
#include <gtest/gtest.h>

#include <string>

#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetLastResultTable.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"
#include "Title/Source/Network/Session/NetServerCode.h"

namespace NetErrorCodeTextTest {

using NetSessionTestSupport::NetTestMember;

std::string Narrow(const zk_wchar* text) {
    std::string out;
    for (; *text != 0; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

std::string LocalCode(NetLastResultTable& table, zk_int32 number = 12, zk_int32 line = 500) {
    zk_wchar out[NetLastResultTable::kCodeCapacity];
    table.FormatLocalCode(out, NetLastResultTable::kCodeCapacity, number, line);
    return Narrow(out);
}

std::string MemberCode(NetLastResultTable& table, zk_uint64 member) {
    zk_wchar out[NetLastResultTable::kCodeCapacity];
    table.FormatMemberCode(out, NetLastResultTable::kCodeCapacity, NetTestMember(member), 1, 2);
    return Narrow(out);
}

TEST(NetResultCode, FieldsFollowTheResultAndTheSixtyFourBitValue) {
    zk_wchar out[NetLastResultTable::kCodeCapacity];
    EXPECT_EQ(NetFormatResultCode(out, NetLastResultTable::kCodeCapacity, 0x8001101Cu, 0x10u, 0x2u, 12, 500), 36u);
    EXPECT_EQ(Narrow(out), "N8001101C_00000002_00000010_001201F4");
    // A short buffer keeps its terminator.
    EXPECT_EQ(NetFormatResultCode(out, 4, 0x8001101Cu, 0, 0, 0, 0), 3u);
    EXPECT_EQ(Narrow(out), "N80");
}

TEST(NetResultCode, TheLocalRecordTakesAnEventWithoutAMember) {
    NetLastResultTable table;
    table.Update(JTEvent(ZKJT::EVENT_JOIN_SESSION, 0, ZKJT::JTPlayerDataHandle()));
    EXPECT_EQ(LocalCode(table), "N00000000_00000000_00000000_001201F4");
    JTEvent event(ZKJT::EVENT_JOIN_SESSION, 0, ZKJT::JTPlayerDataHandle(), 0x0000000200000010ll);
    event.value = static_cast<zk_int32>(0x8001101Cu);
    table.Update(event);
    EXPECT_EQ(LocalCode(table), "N8001101C_00000002_00000010_001201F4");
    // An all-zero result clears it again.
    table.Update(ZKJT::JTPlayerDataHandle(), 0, 0);
    EXPECT_EQ(LocalCode(table), "N00000000_00000000_00000000_001201F4");
}

TEST(NetLastResults, AnEleventhMemberTakesTheEntryOfTheSmallestSerial) {
    NetLastResultTable table;
    for (zk_uint64 member = 1; member <= 10; ++member) table.Update(NetTestMember(member), 0x100u + member, 0);
    // Member 1 reports again: its entry gets a new serial, so member 2's is now the oldest.
    table.Update(NetTestMember(1), 0x200u, 0);
    table.Update(NetTestMember(11), 0x300u, 0);

    EXPECT_EQ(MemberCode(table, 11), "N00000300_00000000_00000000_00010002");
    EXPECT_EQ(MemberCode(table, 1), "N00000200_00000000_00000000_00010002");
    EXPECT_EQ(MemberCode(table, 3), "N00000103_00000000_00000000_00010002");
    // Member 2 lost its entry: its code is the local record's.
    table.Update(ZKJT::JTPlayerDataHandle(), 0x77u, 0);
    EXPECT_EQ(MemberCode(table, 2), "N00000077_00000000_00000000_00010002");
    EXPECT_EQ(table.GetEntry(1).member, NetTestMember(11));
}

TEST(NetLastResults, AnAllZeroResultFreesTheMembersEntryForTheNextMember) {
    NetLastResultTable table;
    table.Update(NetTestMember(1), 5, 0);
    table.Update(NetTestMember(2), 6, 0);
    table.Update(NetTestMember(1), 0, 0);
    const NetLastResultTable::Entry freed = table.GetEntry(0);
    EXPECT_FALSE(freed.member.IsValid());
    EXPECT_EQ(freed.serial, 0u);
    EXPECT_EQ(freed.result, 0u);
    EXPECT_EQ(MemberCode(table, 1), "N00000000_00000000_00000000_00010002") << "falls back to the empty local record";
    // The first free entry is taken before the oldest one.
    table.Update(NetTestMember(3), 0, 0x1234567800000000ull);
    EXPECT_EQ(table.GetEntry(0).member, NetTestMember(3));
    EXPECT_EQ(MemberCode(table, 3), "N00000000_12345678_00000000_00010002");
    // An all-zero result of a member without an entry leaves the local record alone.
    table.Update(ZKJT::JTPlayerDataHandle(), 9, 0);
    table.Update(NetTestMember(4), 0, 0);
    EXPECT_EQ(table.GetLocalRecord().result, 9u);
}

TEST(NetLastResults, TheSerialCounterSkipsZeroWhenItWraps) {
    NetLastResultTable table;
    EXPECT_EQ(table.GetSerialCounter(), 1u);
    table.SetSerialCounter(0xFFFFFFFFu);
    table.Update(NetTestMember(1), 1, 0);
    EXPECT_EQ(table.GetEntry(0).serial, 0xFFFFFFFFu);
    EXPECT_EQ(table.GetSerialCounter(), 1u);
    table.Update(NetTestMember(2), 1, 0);
    EXPECT_EQ(table.GetEntry(1).serial, 1u);
}

TEST(NetLastResults, AMemberIsFoundByItsIdText) {
    NetLastResultTable table;
    table.Update(NetTestMember(0xABCDu), 0x42u, 0);
    table.Update(ZKJT::JTPlayerDataHandle(), 0x99u, 0);
    zk_wchar out[NetLastResultTable::kCodeCapacity];
    table.FormatMemberCodeById(out, NetLastResultTable::kCodeCapacity, u"000000000000abcd", 3, 4);
    EXPECT_EQ(Narrow(out), "N00000042_00000000_00000000_00030004");
    // Another id, a longer one and no id fall back to the local record.
    for (const zk_wchar* id : {u"000000000000abce", u"000000000000abcd0", static_cast<const zk_wchar*>(nullptr)}) {
        table.FormatMemberCodeById(out, NetLastResultTable::kCodeCapacity, id, 3, 4);
        EXPECT_EQ(Narrow(out), "N00000099_00000000_00000000_00030004");
    }
}

TEST(NetLastResults, TheBasicManagersTableAnswersTheCodesWhileItLives) {
    zk_wchar out[NetLastResultTable::kCodeCapacity];
    {
        NetLastResultTable table;
        NetSetLastResultTable(&table);
        table.Update(ZKJT::JTPlayerDataHandle(), 0x11u, 0);
        NetFormatLocalCode(out, NetLastResultTable::kCodeCapacity, 0, 0);
        EXPECT_EQ(Narrow(out), "N00000011_00000000_00000000_00000000");
        NetSetLastResultTable(nullptr);
    }
    NetFormatMemberCode(out, NetLastResultTable::kCodeCapacity, NetTestMember(1), 0, 0);
    EXPECT_EQ(Narrow(out), "N00000000_00000000_00000000_00000000");
}

class NetServerCodeTest : public ::testing::Test {
protected:
    void SetUp() override { NetSessionTestSupport::InstallSessionManager(&session); }
    void TearDown() override { NetSessionTestSupport::InstallSessionManager(nullptr); }

    std::string Code(zk_int32 a, zk_int32 b, const char* file, zk_int32 line) {
        zk_wchar out[64];
        FormatServerCode(out, 64, a, b, file, line);
        return Narrow(out);
    }

    NetSessionTestSupport::NetSessionManagerFake session;
};

TEST_F(NetServerCodeTest, FieldsComeFromTheRegistryAndTheSessionManager) {
    EXPECT_EQ(ServerCodeFileCrc("abc"), 0x352441C2u);
    GetNetManagerRegistry()->onlineErrorCode = 2;
    session.serverListState = 5;
    EXPECT_EQ(Code(3, -1, "abc", 77), "S00000003_FFFFFFFF_00020000_352441C2_0000004D");
    // Only the low 16 bits of the error code; any other state counts as not listed.
    GetNetManagerRegistry()->onlineErrorCode = 0x12345;
    session.serverListState = 4;
    EXPECT_EQ(Code(0, 0, "abc", 1), "S00000000_00000000_23450001_352441C2_00000001");
    GetNetManagerRegistry()->onlineErrorCode = 0;
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_EQ(Code(0, 0, "", 0), "S00000000_00000000_00000001_00000000_00000000") << "no registry: not listed";
}

TEST_F(NetServerCodeTest, APackedResultGivesItsSignedCodeAndSubcode) {
    session.serverListState = 5;
    zk_wchar out[64];
    // Code bits 1-8 all set, subcode 2; the cancelled bit and the detail are not printed.
    FormatServerCodeFromResult(out, 64, (0xFFu << 1) | (2u << 9) | 1u | (7u << 17), "abc", 94);
    EXPECT_EQ(Narrow(out), "SFFFFFFFF_00000002_00000000_352441C2_0000005E");
    EXPECT_EQ(FormatServerCode(out, 5, 3, 7, "abc", 60), 4u);
    EXPECT_EQ(Narrow(out), "S000");
}

TEST(NetRandomLetters, SixteenLettersFromTheGeneratorAndItsStateMovesOn) {
    XorShiftRandom random;
    random.state = RandomGenerator{1, 2, 3, 4};
    char out[17];
    NetMultiplayUtil::RandomLetters16(random, out);
    EXPECT_STREQ(out, "HNEIJAGIPHTIFOHI");
    EXPECT_NE(random.state.w, 4u);
    NetMultiplayUtil::RandomLetters16(random, out);
    EXPECT_STRNE(out, "HNEIJAGIPHTIFOHI");
    for (char c : std::string(out)) EXPECT_TRUE(c >= 'A' && c <= 'Z') << c;
}

}  // namespace NetErrorCodeTextTest
