// The mirror-knight sign, break-in, visitor, quick-match, player-status, regulation, benchmark and
// session notification messages of the feature schema.
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/BenchmarkThroughputTime.h"
#include "Belko/common/src/Marn2/Marn2PushIds.h"
#include "Belko/common/src/Marn2/Marn2MessageTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/WireWriter.h"

namespace Marn2SessionMessagesTest {

using namespace Marn2RequestMessage;
using namespace Marn2MessageTestSupport;

// A complete matching parameter: fields 1 to 4 and 6 to 12, all 1.
WireWriter::Body Matching() {
    WireWriter::Body m;
    for (std::uint32_t field : {1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u, 10u, 11u, 12u}) m.VarintField(field, 1);
    return m;
}

// A complete sign entry whose sign id is the one given.
WireWriter::Body Sign(std::uint32_t signId) {
    WireWriter::Body sign;
    sign.MessageField(1, WireWriter::Body().VarintField(1, 3).VarintField(2, signId))
        .VarintField(2, 10020000)
        .MessageField(3, Matching())
        .BytesField(4, Bytes(8, 0x5A))
        .BytesField(5, "00aa")
        .VarintField(6, 5)
        .VarintField(7, 1);
    return sign;
}

// A complete date: 2026-12-31 23:59:58.007.
WireWriter::Body Date(int without = 0) {
    const std::uint64_t values[] = {2026, 12, 31, 23, 59, 58, 7};
    WireWriter::Body d;
    for (std::uint32_t field = 1; field <= 7; ++field)
        if (int(field) != without) d.VarintField(field, values[field - 1]);
    return d;
}

TEST(PushIdTables, EveryKindHasItsOwnIdsAsTheFormulasGiveThem) {
    std::set<zk_uint32> seen;
    for (int k = 0; k < kBreakInTypeCount; ++k) {
        const BreakInPushIds& ids = kBreakInPushIds[k];
        EXPECT_EQ(ids.target, 953u + 4 * k);
        EXPECT_EQ(ids.reject, 954u + 4 * k);
        EXPECT_EQ(ids.allow, 955u + 4 * k);
        EXPECT_EQ(ids.remove, 956u + 4 * k);
        seen.insert({ids.target, ids.reject, ids.allow, ids.remove});
    }
    EXPECT_EQ(kBreakInPushIds[3].target, 965u);
    EXPECT_EQ(kBreakInPushIds[3].remove, 968u);
    for (int k = 0; k < kVisitorTypeCount; ++k) {
        const VisitorPushIds& ids = kVisitorPushIds[k];
        EXPECT_EQ(ids.visit, 969u + 3 * k);
        EXPECT_EQ(ids.reject, 970u + 3 * k);
        EXPECT_EQ(ids.remove, 971u + 3 * k);
        seen.insert({ids.visit, ids.reject, ids.remove});
    }
    EXPECT_EQ(kVisitorPushIds[1].reject, 973u);
    EXPECT_EQ(kVisitorPushIds[2].remove, 977u);
    // Kind 0 has the odd ids: a kind-0 host allows with 997, a kind-1 host with 996.
    const QuickMatchPushIds blue = {993, 995, 997, 999};
    const QuickMatchPushIds red = {992, 994, 996, 998};
    for (const auto& pair : {std::make_pair(kQuickMatchPushIds[0], blue), std::make_pair(kQuickMatchPushIds[1], red)}) {
        EXPECT_EQ(pair.first.join, pair.second.join);
        EXPECT_EQ(pair.first.reject, pair.second.reject);
        EXPECT_EQ(pair.first.allow, pair.second.allow);
        EXPECT_EQ(pair.first.remove, pair.second.remove);
        seen.insert({pair.first.join, pair.first.reject, pair.first.allow, pair.first.remove});
    }
    seen.insert({kPushSummonMirrorKnightSign, kPushRejectMirrorKnightSign, kPushRemoveMirrorKnightSign});
    // No two clients share an id.
    EXPECT_EQ(seen.size(), size_t(4 * 4 + 3 * 3 + 2 * 4 + 3));
}

TEST(MirrorKnightSignMessages, TheListTravelsUnderFieldTwoAndPushesNeedTheirFields) {
    RequestGetMirrorKnightSignListResponse list(Heap());
    const Bytes two = WireWriter::Body().MessageField(2, Sign(8)).MessageField(2, Sign(9)).Bytes();
    ASSERT_TRUE(Parse(list, two));
    ASSERT_EQ(list.signs_size(), 2);
    EXPECT_EQ(list.signs(1).sign_info().sign_id(), 9u);
    const Bytes written = Serialize(list);
    EXPECT_EQ(written, two);
    const size_t entry = Sign(8).Bytes().size();
    ASSERT_LT(entry, 0x80u);
    EXPECT_EQ(written[0], 0x12);
    EXPECT_EQ(written[2 + entry], 0x12);

    // Entries under field 1 are a field the message does not define.
    ASSERT_TRUE(Parse(list, WireWriter::Body().MessageField(1, Sign(8)).Bytes()));
    EXPECT_EQ(list.signs_size(), 0);

    PushRequestRejectMirrorKnightSign reject(Heap());
    EXPECT_FALSE(Parse(reject, Bytes{0x08, 0xA6, 0x07, 0x18, 0x02, 0x22, 0x01, 'a'}));
    // The sign present but lacking its sign id fails as well.
    EXPECT_FALSE(Parse(reject, Bytes{0x08, 0xA6, 0x07, 0x12, 0x02, 0x08, 0x03, 0x18, 0x02, 0x22, 0x01, 'a'}));
    ASSERT_TRUE(Parse(reject, Bytes{0x08, 0xA6, 0x07, 0x12, 0x04, 0x08, 0x03, 0x10, 0x08, 0x18, 0x02, 0x22, 0x01, 'a'}));
    EXPECT_EQ(reject.request_id(), 934u);
    EXPECT_EQ(reject.sign_info().sign_id(), 8u);

    // An empty session is still a present field.
    PushRequestSummonMirrorKnightSign summon(Heap());
    ASSERT_TRUE(Parse(summon, Bytes{0x08, 0xA5, 0x07, 0x10, 0x04, 0x18, 0x08, 0x22, 0x00, 0x2A, 0x01, 'u'}));
    EXPECT_TRUE(summon.has_session_info());
    EXPECT_EQ(summon.session_info().size(), 0u);
    EXPECT_FALSE(Parse(summon, Bytes{0x08, 0xA5, 0x07, 0x10, 0x04, 0x18, 0x08, 0x2A, 0x01, 'u'}));

    RequestCreateMirrorKnightSign create(Heap());
    create.set_sign_data("\x01", 1);
    EXPECT_FALSE(create.IsInitialized());
    ASSERT_TRUE(create.mutable_matching_parameter()->ParseFromArray(Matching().Bytes().data(),
                                                                    int(Matching().Bytes().size())));
    EXPECT_TRUE(create.IsInitialized());
}

TEST(RefusalMessages, EachFeatureOrdersItsFiveValuesItsOwnWay) {
    const Bytes breakInOrder{0x08, 0x07, 0x10, 0x01, 0x18, 0x80, 0x87, 0xA7, 0x0E, 0x20, 0x04, 0x28, 0x02};
    RequestRejectBreakInTarget breakIn(Heap());
    breakIn.set_break_in_type(2);
    breakIn.set_domain_id(4);
    breakIn.set_area_id(30000000);
    breakIn.set_reject_code(1);
    breakIn.set_applicant_player_id(7);
    EXPECT_EQ(Serialize(breakIn), breakInOrder);

    RequestRejectVisit visit(Heap());
    visit.set_applicant_player_id(7);
    visit.set_reject_code(1);
    visit.set_area_id(30000000);
    visit.set_domain_id(4);
    visit.set_visitor_type(2);
    EXPECT_EQ(Serialize(visit), breakInOrder);

    RequestRejectQuickMatch quick(Heap());
    quick.set_applicant_player_id(7);
    quick.set_reject_code(1);
    quick.set_area_id(30000000);
    quick.set_domain_id(4);
    quick.set_type(0);
    EXPECT_EQ(Serialize(quick), (Bytes{0x08, 0x80, 0x87, 0xA7, 0x0E, 0x10, 0x04, 0x18, 0x07, 0x20, 0x01, 0x28, 0x00}));
    // Every field is required, kind 0 included.
    RequestRejectQuickMatch lacking(Heap());
    const Bytes b = Serialize(quick);
    EXPECT_FALSE(Parse(lacking, Bytes(b.begin(), b.end() - 2)));

    // The visit push carries the session before the kind, the map and the area.
    PushRequestVisit push(Heap());
    push.set_request_id(kVisitorPushIds[1].visit);
    push.set_applicant_player_id(7);
    push.set_applicant_user_id("ab");
    push.set_session_info("\x01\x02", 2);
    push.set_visitor_type(1);
    push.set_area_id(5);
    push.set_domain_id(6);
    EXPECT_EQ(Serialize(push), (Bytes{0x08, 0xCC, 0x07, 0x10, 0x07, 0x1A, 0x02, 'a', 'b', 0x22, 0x02, 0x01, 0x02,
                                      0x28, 0x01, 0x30, 0x05, 0x38, 0x06}));
}

TEST(SearchLists, EmptyListsParseAndIncompleteEntriesFailTheList) {
    RequestGetBreakInTargetListResponse targets(Heap());
    ASSERT_TRUE(Parse(targets, Bytes{0x08, 0x01, 0x10, 0x02}));
    EXPECT_EQ(targets.break_in_targets_size(), 0);
    EXPECT_FALSE(Parse(targets, Bytes{0x08, 0x01}));
    EXPECT_FALSE(Parse(targets, Bytes{0x08, 0x01, 0x10, 0x02, 0x1A, 0x02, 0x08, 0x05}));
    ASSERT_TRUE(Parse(targets, Bytes{0x08, 0x01, 0x10, 0x02, 0x1A, 0x05, 0x08, 0x05, 0x12, 0x01, 'x'}));
    EXPECT_EQ(targets.break_in_targets(0).player_id(), 5u);

    RequestGetVisitorListResponse visitors(Heap());
    ASSERT_TRUE(Parse(visitors, Bytes{0x08, 0x01, 0x10, 0x02}));
    EXPECT_EQ(visitors.visitors_size(), 0);

    RequestSearchQuickMatchResponse matches(Heap());
    ASSERT_TRUE(Parse(matches, Bytes{}));
    EXPECT_EQ(matches.quick_matches_size(), 0);
    const auto entry = [](bool withMatching) {
        WireWriter::Body e;
        e.VarintField(1, 4).VarintField(2, 10020000).VarintField(3, 3);
        if (withMatching) e.MessageField(4, Matching());
        e.BytesField(5, "00bb");
        return WireWriter::Body().MessageField(1, e).Bytes();
    };
    EXPECT_FALSE(Parse(matches, entry(false)));
    ASSERT_TRUE(Parse(matches, entry(true)));
    EXPECT_EQ(matches.quick_matches(0).matching_parameter().player_value(), 1u);

    // Field 6 of the visitor query is optional; the others are not.
    const auto query = [](bool withFlag) {
        WireWriter::Body q;
        q.VarintField(1, 10020000).VarintField(2, 3).VarintField(3, 5).MessageField(4, Matching()).VarintField(5, 2);
        if (withFlag) q.VarintField(6, 0);
        return q.Bytes();
    };
    RequestGetVisitorList visitorQuery(Heap());
    ASSERT_TRUE(Parse(visitorQuery, query(false)));
    EXPECT_FALSE(visitorQuery.has_session_state_flag());
    ASSERT_TRUE(Parse(visitorQuery, query(true)));
    EXPECT_TRUE(visitorQuery.has_session_state_flag());
    EXPECT_EQ(Serialize(visitorQuery), query(true));
}

TEST(PushTextForms, SessionInformationShowsItsLengthAndAnAbsentLastFieldItsNameOnly) {
    PushRequestAllowBreakInTarget allow(Heap());
    allow.GetToStringSettings().useGlobal = 0;
    allow.GetToStringSettings().showTypeTags = 0;
    allow.set_request_id(kBreakInPushIds[0].allow);
    allow.set_target_player_id(4);
    allow.set_session_info(std::string(32, '\x11').data(), 32);
    allow.set_break_in_type(0);
    EXPECT_EQ(Text(allow.ToString()), "request_id:955,target_player_id:4,session_info:32,break_in_type:0");

    PushRequestAllowQuickMatch quick(Heap());
    quick.GetToStringSettings().useGlobal = 0;
    quick.GetToStringSettings().showTypeTags = 0;
    quick.set_request_id(kQuickMatchPushIds[1].allow);
    quick.set_target_player_id(4);
    quick.set_area_id(10020000);
    quick.set_domain_id(3);
    EXPECT_EQ(Text(quick.ToString()), "request_id:996,target_player_id:4,area_id:10020000,domain_id:3,session_info:");

    PushRequestRemoveMirrorKnightSign remove(Heap());
    remove.GetToStringSettings().useGlobal = 0;
    remove.GetToStringSettings().showTypeTags = 0;
    remove.set_request_id(kPushRemoveMirrorKnightSign);
    remove.set_player_id(2);
    remove.set_sign_id(6);
    remove.set_user_id("0011");
    EXPECT_EQ(Text(remove.ToString()), "request_id:935,player_id:2,sign_id:6,user_id:\"0011\"");
}

TEST(RegulationMessages, TheThirdValueDefaultsToMinusOneAndOnlyTheEndDateAndTheUpdateMayBeAbsent) {
    RegulationFileDiffData diff(Heap());
    EXPECT_FALSE(diff.has_diff_value_3());
    EXPECT_EQ(diff.diff_value_3(), -1);
    EXPECT_EQ(RegulationFileDiffData::default_instance().diff_value_3(), -1);
    diff.set_regulation_version(11001);
    const Bytes head{0x08, 0xF9, 0x55};
    EXPECT_EQ(Serialize(diff), head);
    diff.set_diff_value_3(-2);
    EXPECT_EQ(Serialize(diff), (Bytes{0x08, 0xF9, 0x55, 0x38, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0x01}));
    diff.Clear();
    EXPECT_FALSE(diff.has_diff_value_3());
    EXPECT_EQ(diff.diff_value_3(), -1);
    EXPECT_EQ(diff.ByteSize(), 0);

    // A diff entry of the update push, leaving out the named field (0: none) or one field of its
    // first date.
    const auto push = [](int without, int withoutDateField) {
        WireWriter::Body d;
        if (without != 1) d.VarintField(1, 11001);
        if (without != 2) d.VarintField(2, 11000);
        if (without != 3) d.BytesField(3, "PadRumbleParam.param");
        if (without != 4) d.BytesField(4, Bytes{0x01, 0x02});
        if (without != 5) d.MessageField(5, Date(withoutDateField));
        if (without != 6) d.MessageField(6, Date());
        return WireWriter::Body()
            .VarintField(1, kPushRegulationFileUpdate)
            .MessageField(2, WireWriter::Body().MessageField(1, d))
            .Bytes();
    };
    RegulationFileUpdatePushMessage update(Heap());
    ASSERT_TRUE(Parse(update, push(0, 0)));
    ASSERT_EQ(update.update().diffs_size(), 1);
    const RegulationFileDiffData& read = update.update().diffs(0);
    EXPECT_EQ(read.diff_value_3(), -1);
    EXPECT_EQ(Text(read.path()), "PadRumbleParam.param");
    EXPECT_EQ(read.first_time().millisecond(), 7u);
    for (int without = 1; without <= 5; ++without) EXPECT_FALSE(Parse(update, push(without, 0))) << without;
    // The end date may be absent: the client then hands over the zero date-time.
    ASSERT_TRUE(Parse(update, push(6, 0)));
    EXPECT_FALSE(update.update().diffs(0).has_second_time());
    for (int field = 1; field <= 7; ++field) EXPECT_FALSE(Parse(update, push(0, field))) << "date field " << field;

    // No diffs at all and no update alike are an empty list.
    ASSERT_TRUE(Parse(update, Bytes{0x08, 0x8B, 0x07, 0x12, 0x00}));
    EXPECT_EQ(update.update().diffs_size(), 0);
    ASSERT_TRUE(Parse(update, Bytes{0x08, 0x8B, 0x07}));
    EXPECT_FALSE(update.has_update());
    EXPECT_EQ(update.update().diffs_size(), 0);
}

TEST(BenchmarkMessages, ThePayloadIsOptionalAndTheElapsedTimeWrapsAt32Bits) {
    RequestBenchmarkThroughput request(Heap());
    request.set_time(0x1234);
    request.set_data_size(0);
    EXPECT_TRUE(request.IsInitialized());
    EXPECT_EQ(Serialize(request), (Bytes{0x08, 0xB4, 0x24, 0x18, 0x00}));
    request.set_data("\xAA\xBB", 2);
    EXPECT_EQ(Serialize(request), (Bytes{0x08, 0xB4, 0x24, 0x12, 0x02, 0xAA, 0xBB, 0x18, 0x00}));

    RequestBenchmarkThroughputResponse response(Heap());
    ASSERT_TRUE(Parse(response, Bytes{0x08, 0xB4, 0x24}));
    EXPECT_EQ(response.time(), 0x1234u);
    EXPECT_FALSE(Parse(response, Bytes{0x12, 0x00}));

    EXPECT_EQ(Marn2ClientLib::BenchmarkElapsedMilliseconds((1ull << 32) + 3, 0xFFFFFFFBull), 8u);
    EXPECT_EQ(Marn2ClientLib::BenchmarkElapsedMilliseconds(5000, 4000), 1000u);
}

TEST(SessionNotifications, FlagsAndZerosAreWrittenAndThePositionIsThreeFloats) {
    RequestNotifyJoinGuestPlayer join(Heap());
    join.set_player_id(1);
    join.set_member_type(2);
    join.set_member_extra(3);
    join.set_member_flag(false);
    join.set_event_value(0);
    join.set_by_break_in(false);
    join.set_area_id(10020000);
    join.set_cell_id(5);
    EXPECT_FALSE(join.IsInitialized());
    Marn2PlayerData::Vector* position = join.mutable_position();
    position->set_x(1.0f);
    position->set_y(2.0f);
    EXPECT_FALSE(join.IsInitialized());
    position->set_z(-0.5f);
    EXPECT_TRUE(join.IsInitialized());
    EXPECT_EQ(Serialize(join), (Bytes{0x08, 0x01, 0x10, 0x02, 0x18, 0x03, 0x20, 0x00, 0x28, 0x00, 0x30, 0x00, 0x38,
                                      0xA0, 0xC9, 0xE3, 0x04, 0x40, 0x05, 0x4A, 0x0F, 0x0D, 0x00, 0x00, 0x80, 0x3F,
                                      0x15, 0x00, 0x00, 0x00, 0x40, 0x1D, 0x00, 0x00, 0x00, 0xBF}));
    RequestNotifyJoinGuestPlayer back(Heap());
    ASSERT_TRUE(Parse(back, Serialize(join)));
    EXPECT_EQ(back.position().z(), -0.5f);

    RequestNotifyLeaveGuestPlayer leaveGuest(Heap());
    leaveGuest.set_player_id(1);
    leaveGuest.set_member_type(2);
    leaveGuest.set_event_value(0);
    leaveGuest.set_by_break_in(true);
    EXPECT_EQ(Serialize(leaveGuest), (Bytes{0x08, 0x01, 0x10, 0x02, 0x18, 0x00, 0x20, 0x01}));
    RequestNotifyLeaveSession leaveSession(Heap());
    leaveSession.set_host_value(9);
    leaveSession.set_member_type(2);
    leaveSession.set_event_value(0);
    leaveSession.set_by_break_in(false);
    EXPECT_EQ(Serialize(leaveSession), (Bytes{0x08, 0x09, 0x10, 0x02, 0x18, 0x00, 0x20, 0x00}));

    RequestNotifyMirrorKnight mirror(Heap());
    EXPECT_FALSE(mirror.IsInitialized());
    mirror.set_event_flag(false);
    EXPECT_EQ(Serialize(mirror), (Bytes{0x08, 0x00}));
}

TEST(AnnouncementMessages, TheRequestIsItsKeyAndTheResponseNeedsBothLists) {
    RequestGetAnnounceMessageList request(Heap());
    request.set_announce_key(3);
    EXPECT_EQ(Serialize(request), (Bytes{0x08, 0x03}));

    RequestGetAnnounceMessageListResponse response(Heap());
    EXPECT_FALSE(Parse(response, Bytes{0x0A, 0x00}));
    EXPECT_FALSE(Parse(response, Bytes{0x12, 0x00}));
    ASSERT_TRUE(Parse(response, Bytes{0x0A, 0x00, 0x12, 0x00}));
    EXPECT_EQ(response.announce_list_1().announce_messages_size(), 0);
    EXPECT_EQ(response.announce_list_2().announce_messages_size(), 0);

    const auto announcement = [](bool withTime) {
        WireWriter::Body a;
        a.VarintField(1, 1).VarintField(2, 2).VarintField(3, 3).BytesField(4, "first").BytesField(5, "second");
        if (withTime) a.MessageField(6, Date());
        return a;
    };
    const auto listOf = [](const WireWriter::Body& entry) { return WireWriter::Body().MessageField(1, entry); };
    // Entries only in the first list: the client hands them over as its second result list.
    ASSERT_TRUE(Parse(response, WireWriter::Body()
                                    .MessageField(1, listOf(announcement(true)))
                                    .MessageField(2, WireWriter::Body())
                                    .Bytes()));
    ASSERT_EQ(response.announce_list_1().announce_messages_size(), 1);
    EXPECT_EQ(response.announce_list_2().announce_messages_size(), 0);
    const AnnounceMessageData& entry = response.announce_list_1().announce_messages(0);
    EXPECT_EQ(Text(entry.second_text()), "second");
    EXPECT_EQ(entry.time().year(), 2026u);
    // An announcement without its date still parses.
    ASSERT_TRUE(Parse(response, WireWriter::Body()
                                    .MessageField(1, listOf(announcement(false)))
                                    .MessageField(2, WireWriter::Body())
                                    .Bytes()));
    EXPECT_FALSE(response.announce_list_1().announce_messages(0).has_time());
}

TEST(PlayerStatusMessages, TheReportNeedsAnInitialisedStatusRecord) {
    RequestUpdatePlayerStatus report(Heap());
    EXPECT_FALSE(Parse(report, Bytes{}));
    ASSERT_TRUE(Parse(report, Bytes{0x0A, 0x00}));
    EXPECT_TRUE(report.has_all_status());

    // A present location whose position lacks z leaves the record, and so the report, uninitialised.
    Marn2PlayerData::AllStatus* status = report.mutable_all_status();
    Marn2PlayerData::Vector* position = status->mutable_player_location()->mutable_position();
    position->set_x(1.0f);
    position->set_y(2.0f);
    EXPECT_FALSE(report.IsInitialized());
    position->set_z(3.0f);
    EXPECT_TRUE(report.IsInitialized());

    // Clear, then merge: the copy the uploader sends.
    Marn2PlayerData::AllStatus copy(Heap());
    copy.mutable_stats_info();
    copy.Clear();
    copy.MergeFrom(*status);
    EXPECT_EQ(Serialize(copy), Serialize(*status));
    EXPECT_EQ(Text(copy.GetTypeName()), "Marn2PlayerData.AllStatus");

    // The player-status package's defaults are made first, and the report's default links to them.
    EXPECT_EQ(&RequestUpdatePlayerStatus::default_instance().all_status(), &Marn2PlayerData::AllStatus::default_instance());
    EXPECT_EQ(&RequestNotifyJoinGuestPlayer::default_instance().position(), &Marn2PlayerData::Vector::default_instance());

    RequestGetServerSidePlayerStatus query(Heap());
    EXPECT_EQ(query.ByteSize(), 0);
    EXPECT_FALSE(RequestGetServerSidePlayerStatus::default_instance().has_player_id());
}

}  // namespace Marn2SessionMessagesTest
