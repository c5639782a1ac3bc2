// The loopback game server's world and its handler entry point without a client: the status merge,
// the measurements' bytes, the fault scripts' byte changes, unknown ids and determinism.
#include <gtest/gtest.h>

#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Fixtures/WireWriter.h"
#include "Network/Loopback/LoopbackHandlers.h"

namespace LoopbackWorldTest {

using NetworkTest::Bytes;
using NetworkTest::LoopbackCall;
using NetworkTest::LoopbackHandlers;
using NetworkTest::LoopbackReply;
using NetworkTest::LoopbackWorld;
using WireWriter::Body;
namespace msg = Marn2RequestMessage;

// The 952 request carries the status as its field 1. The handler takes this wrapped form, while
// MergeStatus takes the inner bytes directly.
Bytes StatusUpdate(const Body& allStatus) {
    return Body().MessageField(1, allStatus).Bytes();
}

// Builds a picture with two uploads and reads it back through the generated message class, so the
// hand-merged bytes are checked against an independent parser. It then replaces a group and tries
// two malformed updates.
TEST(LoopbackWorld, StatusUploadsMergeFieldByFieldWithListsAndGroupsReplacedWhole) {
    LoopbackWorld world;
    const Body first = Body()
                           .MessageField(1, Body().VarintField(1, 100).VarintField(2, 7))  // area, cell
                           .MessageField(2, Body()
                                                .VarintField(15, 20)  // soul level
                                                .VarintField(12, 1)
                                                .VarintField(12, 2)
                                                .GroupField(8, Body().VarintField(1, 5).MessageField(2, Body())));
    ASSERT_TRUE(world.MergeStatus(3, first.Bytes()));
    // Its fields come out of number order (2, 5, 1) and its field 1 is present but empty, so both
    // the sorting and the merge with nothing are exercised.
    const Body second = Body()
                            .MessageField(2, Body().VarintField(12, 9).VarintField(3, 4))  // list, covenant
                            .MessageField(5, Body().VarintField(1, 33))                   // level status
                            .MessageField(1, Body());                                     // present, empty
    ASSERT_TRUE(world.MergeStatus(3, second.Bytes()));

    Marn2PlayerData::AllStatus picture(LoopbackCall::Heap());
    const Bytes& bytes = world.Player(3).status;
    // The partial parse accepts a message that lacks required fields, which a picture built from
    // partial uploads may do.
    ASSERT_TRUE(picture.ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size())));
    // The empty sub-message of the second upload named no field, so area and cell keep their first
    // values.
    EXPECT_EQ(100u, picture.player_location().area_id());
    EXPECT_EQ(7u, picture.player_location().cell_id());
    EXPECT_EQ(20u, picture.player_status().soul_level());
    EXPECT_EQ(4u, picture.player_status().covenant());
    // The first upload's entries 1 and 2 are both gone: the single 9 replaced the list instead of
    // joining it.
    ASSERT_EQ(1, picture.player_status().status_list_12_size());
    EXPECT_EQ(9u, picture.player_status().status_list_12(0));
    // The second upload had no field 8, so the group from the first is still there.
    ASSERT_EQ(1, picture.player_status().phantom_leave_at_size());
    EXPECT_EQ(5u, picture.player_status().phantom_leave_at(0).phantom_key());
    EXPECT_EQ(33u, picture.level_status().level_1());

    // A group replaced by a new one; a malformed update changes nothing.
    ASSERT_TRUE(world.MergeStatus(3, Body().MessageField(2, Body().GroupField(8, Body().VarintField(1, 6))).Bytes()));
    const Bytes before = world.Player(3).status;
    // The picture ends with field 5, the highest number, as 2A 02 08 21. Without the last byte its
    // length of 2 reaches past the end, so the split fails at the top level.
    const Bytes cut(before.begin(), before.end() - 1);
    EXPECT_FALSE(world.MergeStatus(3, cut));
    // Group 2 is opened but the end key names group 3, which SkipValue refuses.
    EXPECT_FALSE(world.MergeStatus(3, Body().Tag(2, 3).VarintField(1, 1).Tag(3, 4).Bytes()));  // unmatched end
    EXPECT_EQ(before, world.Player(3).status);
    ASSERT_TRUE(picture.ParsePartialFromArray(before.data(), static_cast<int>(before.size())));
    // Still one entry, now with key 6: a group is replaced whole, its inner field 2 included, and
    // not merged.
    ASSERT_EQ(1, picture.player_status().phantom_leave_at_size());
    EXPECT_EQ(6u, picture.player_status().phantom_leave_at(0).phantom_key());
}

// The same merge reached through the request handler, for a player who never joined; the record is
// made on first use.
TEST(LoopbackWorld, AnUploadThroughTheHandlerMergesAndAMalformedOneIsAProtocolError) {
    LoopbackWorld world;
    const LoopbackReply ok =
        LoopbackHandlers::Handle(world, 4, 952, StatusUpdate(Body().MessageField(1, Body().VarintField(3, 8))));
    EXPECT_EQ(0u, ok.result);
    EXPECT_TRUE(ok.body.empty());
    // The stored picture is the inner status without the request's wrapping field 1.
    EXPECT_EQ(Body().MessageField(1, Body().VarintField(3, 8)).Bytes(), world.Player(4).status);
    // Field 1 announces nine bytes and none follow.
    const LoopbackReply bad = LoopbackHandlers::Handle(world, 4, 952, Body().Tag(1, 2).Varint(9).Bytes());
    EXPECT_EQ(1u, bad.result);
    ASSERT_EQ(1u, world.protocolErrors.size());
    EXPECT_EQ(952u, world.protocolErrors[0].requestId);
}

// Runs the measurement requests from a table. The answers are split into raw fields, so one loop
// can check every id without knowing its message type.
TEST(LoopbackWorld, MeasurementsEchoTheirTimeAndAnswerTheBytesAskedForWithinTheLimit) {
    LoopbackWorld world;
    struct Case {
        zk_uint32 id;
        Bytes request;
        zk_uint32 result;
        size_t dataSize;  // bytes of field 2 in the answer; -1: absent
    };
    // The largest size_t, which no real payload size can equal, so it can stand for an absent
    // field beside real sizes.
    const size_t kAbsent = static_cast<size_t>(-1);
    const Case cases[] = {
        {909, Body().VarintField(1, 123456789012ull).Bytes(), 0, kAbsent},
        {910, Body().VarintField(1, 123456789012ull).BytesField(2, std::string(50, 'u')).Bytes(), 0, kAbsent},
        {911, Body().VarintField(1, 123456789012ull).VarintField(2, 4097).Bytes(), 0, 4097},
        {951, Body().VarintField(1, 123456789012ull).BytesField(2, "up").VarintField(3, 3).Bytes(), 0, 3},
        {951, Body().VarintField(1, 123456789012ull).VarintField(3, 0).Bytes(), 0, kAbsent},
        {911, Body().VarintField(1, 123456789012ull).VarintField(2, (1u << 20) + 1).Bytes(), 1, 0},
    };
    // The table holds three kinds of answer: the time alone, the time with as many bytes as were
    // asked for, and a refusal. Asking for 0 bytes leaves field 2 out altogether, and 1048577
    // bytes are refused.
    for (const Case& c : cases) {
        const LoopbackReply reply = LoopbackHandlers::Handle(world, 1, c.id, c.request);
        ASSERT_EQ(c.result, reply.result) << c.id;
        // A refused request carries detail 3 and no body, so there are no fields to split.
        if (c.result != 0) {
            EXPECT_EQ(3u, reply.detail);
            EXPECT_TRUE(reply.body.empty());
            continue;
        }
        std::vector<NetworkTest::LoopbackWireField> fields;
        ASSERT_TRUE(LoopbackWorld::SplitFields(reply.body, &fields)) << c.id;
        ASSERT_FALSE(fields.empty());
        // The time must come back byte for byte as the first field.
        EXPECT_EQ(Body().VarintField(1, 123456789012ull).Bytes(), fields[0].bytes) << c.id;
        if (c.dataSize == kAbsent) {
            // One field only: the 50 bytes uploaded with 910 are not sent back.
            EXPECT_EQ(1u, fields.size()) << c.id;
        } else {
            ASSERT_EQ(2u, fields.size()) << c.id;
            EXPECT_EQ(c.dataSize, fields[1].payload.size()) << c.id;
        }
    }
}

// Sets one fault after another on the same world and checks both the bytes that go out and what
// the world stored. The steps depend on each other: the blood messages made under the first faults
// are the ones rated and counted later.
TEST(LoopbackWorld, FaultScriptsChangeOnlyTheBytesThatGoOutOrReplaceTheAnswer) {
    LoopbackWorld world;
    const Bytes create = Body().VarintField(1, 1).VarintField(2, 2).VarintField(3, 3).BytesField(4, "m").Bytes();
    NetworkTest::LoopbackFault truncate;
    truncate.truncateBody = true;
    // times stays at -1, so the fault applies to every 939 until the next assignment overwrites
    // it.
    world.faults[939] = truncate;
    // The answer holds the new id 1 as 08 01; losing its second half leaves the key alone.
    EXPECT_EQ((Bytes{0x08}), LoopbackHandlers::Handle(world, 7, 939, create).body);
    NetworkTest::LoopbackFault drop;
    drop.dropField = 1;
    world.faults[939] = drop;
    EXPECT_TRUE(LoopbackHandlers::Handle(world, 7, 939, create).body.empty());
    // Both creations were stored, although neither answer reached the caller intact.
    EXPECT_EQ(2u, world.bloodMessages.size());

    // The push id of an answer's pushes is replaced, the rest of the push kept.
    NetworkTest::LoopbackFault unknown;
    unknown.pushId = 2000;
    world.faults[943] = unknown;
    // Player 8 rates message 1, which player 7 wrote, so the push is addressed to player 7.
    const LoopbackReply rated =
        LoopbackHandlers::Handle(world, 8, 943, Body().VarintField(1, 1).VarintField(2, 2).VarintField(3, 1).Bytes());
    ASSERT_EQ(1u, rated.pushes.size());
    EXPECT_EQ(7u, rated.pushes[0].targetPlayerId);
    EXPECT_EQ(2000u, rated.pushes[0].pushId);
    msg::PushRequestEvaluateBloodMessage push(LoopbackCall::Heap());
    ASSERT_TRUE(push.ParseFromArray(rated.pushes[0].body.data(), static_cast<int>(rated.pushes[0].body.size())));
    // The replaced id stands inside the push body as well as in the push record, while the rater
    // and the message id are unchanged.
    EXPECT_EQ(2000u, push.request_id());
    EXPECT_EQ(8u, push.player_id());
    EXPECT_EQ(1u, push.blood_message_id());

    // A replaced answer leaves the world as it was.
    NetworkTest::LoopbackFault refused;
    refused.result = 7;
    refused.detail = 12;
    refused.delayRounds = 4;
    world.faults[939] = refused;
    const LoopbackReply answer = LoopbackHandlers::Handle(world, 7, 939, create);
    EXPECT_EQ(7u, answer.result);
    EXPECT_EQ(12u, answer.detail);
    // The delay is handed on with the refusal; the two parts of a fault work together.
    EXPECT_EQ(4, answer.delayRounds);
    // Still two: the refused creation never reached the store.
    EXPECT_EQ(2u, world.bloodMessages.size());
    // Result 7 and detail 12 go out as four bytes each, highest byte first, then eight zero bytes;
    // with an empty body nothing follows.
    EXPECT_EQ((Bytes{0, 0, 0, 7, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0}), answer.ResponseBytes());
}

// Checks the registry behind Handle: an unknown id is still answered and recorded, and a second
// claim on an id is turned down.
TEST(LoopbackWorld, AnIdWithoutAHandlerIsAProtocolErrorAndAnIdIsRegisteredOnce) {
    LoopbackWorld world;
    const LoopbackReply reply = LoopbackHandlers::Handle(world, 9, 4321, {1, 2});
    EXPECT_TRUE(reply.answer);
    EXPECT_EQ(1u, reply.result);
    ASSERT_EQ(1u, world.protocolErrors.size());
    EXPECT_EQ(4321u, world.protocolErrors[0].requestId);
    // No two handler files claim one id (this test's own refusal of 909 aside).
    for (zk_uint32 refused : LoopbackHandlers::Refused()) EXPECT_EQ(909u, refused);
    // 909 already has its handler, so this one is refused and noted in the list that Refused
    // returns. That list outlives the test, which is why the loop above tolerates 909 when the
    // tests are repeated in one process.
    EXPECT_FALSE(LoopbackHandlers::Register(909, [](LoopbackCall&) {}));
    EXPECT_EQ(909u, LoopbackHandlers::Refused().back());
    const std::vector<zk_uint32> ids = LoopbackHandlers::Ids();
    // Only a lower bound: each of these ids must be present, and further ones may be.
    for (zk_uint32 id : {909u, 910u, 911u, 913u, 914u, 915u, 916u, 917u, 918u, 919u, 920u, 922u, 926u, 927u, 928u,
                         929u, 930u, 932u, 936u, 937u, 939u, 940u, 941u, 942u, 943u, 944u, 945u, 946u, 947u, 949u,
                         950u, 951u, 952u, 1004u})
        EXPECT_TRUE(LoopbackHandlers::Has(id)) << id;
}

// Sends each payload to every registered id on one world, so a newly registered handler is covered
// without a change here.
TEST(LoopbackWorld, MalformedPayloadsOfEveryHandledIdAreRefusedWithResultOneAndNothingStored) {
    LoopbackWorld world;
    // A fixed start value makes the noise the same on every run, so a failure can be repeated.
    uint32_t noise = 99;
    Bytes random(40);
    for (uint8_t& b : random) {
        noise = noise * 1103515245u + 12345u;
        // Takes the top byte, since the low bits of such a generator repeat after short periods.
        b = static_cast<uint8_t>(noise >> 24);
    }
    const Bytes payloads[] = {
        {0xFF},                                  // a key cut short
        {0x0A, 0x7F, 0x01},                      // a length beyond the end
        {0x0B, 0x08, 0x01},                      // a group never ended
        {0x08, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01},  // an overlong varint
        random,
    };
    size_t errors = 0;
    for (zk_uint32 id : LoopbackHandlers::Ids()) {
        for (const Bytes& payload : payloads) {
            const LoopbackReply reply = LoopbackHandlers::Handle(world, 5, id, payload);
            if (reply.result == 0) continue;  // the noise happened to read as that message
            EXPECT_EQ(1u, reply.result) << id;
            EXPECT_TRUE(reply.body.empty()) << id;
            EXPECT_TRUE(reply.pushes.empty()) << id;
            ++errors;
        }
    }
    // Each refusal is recorded exactly once.
    EXPECT_EQ(errors, world.protocolErrors.size());
    // The first four payloads are malformed for any message, so they must fail for every id; only
    // the noise may pass.
    EXPECT_GE(errors, 4 * LoopbackHandlers::Ids().size());
    EXPECT_TRUE(world.bloodstains.empty());
    EXPECT_TRUE(world.bloodMessages.empty());
    EXPECT_TRUE(world.signs.empty());
}

// A fixed run of two players over every store, and what went out.
Bytes RunScript(zk_uint32 seed) {
    LoopbackWorld world(seed);
    // The order matters: the message is stored before it is rated, and both lists are asked for
    // after their stores are filled. The download comes last so that its generated bytes end the
    // output.
    const struct {
        zk_uint32 player;
        zk_uint32 id;
        Bytes payload;
    } steps[] = {
        {1, 913, Body().VarintField(1, 4).VarintField(2, 5).BytesField(3, "stain").BytesField(4, "replay").Bytes()},
        {2, 939, Body().VarintField(1, 4).VarintField(2, 5).VarintField(3, 1).BytesField(4, "note").Bytes()},
        {1, 943, Body().VarintField(1, 4).VarintField(2, 5).VarintField(3, 1).Bytes()},
        {1, 942, Body().VarintField(1, 4).VarintField(2, 9).MessageField(3, Body().VarintField(1, 5).VarintField(2, 3).VarintField(3, 3)).Bytes()},
        {2, 950, Body().VarintField(1, 0).Bytes()},
        {1, 914, Body().VarintField(1, 4).VarintField(2, 9).MessageField(3, Body().VarintField(1, 5).VarintField(2, 3)).Bytes()},
        {2, 911, Body().VarintField(1, 77).VarintField(2, 64).Bytes()},
    };
    Bytes out;
    for (const auto& s : steps) {
        const LoopbackReply reply = LoopbackHandlers::Handle(world, s.player, s.id, s.payload);
        const Bytes response = reply.ResponseBytes();
        out.insert(out.end(), response.begin(), response.end());
        for (const NetworkTest::LoopbackPush& p : reply.pushes) out.insert(out.end(), p.body.begin(), p.body.end());
    }
    return out;
}

// Each run starts a fresh world, so nothing but the seed can make two runs differ.
TEST(LoopbackWorld, TheSameScriptAndSeedGiveTheSameIdsAndBytes) {
    const Bytes first = RunScript(42);
    EXPECT_EQ(first, RunScript(42));
    const Bytes other = RunScript(43);
    // Equal sizes come first, because the comparison below reads as many bytes from other as it
    // takes from first.
    ASSERT_EQ(first.size(), other.size());
    // Only the download's generated bytes (the last 64) depend on the seed.
    EXPECT_TRUE(std::equal(first.begin(), first.end() - 64, other.begin()));
    // Shows that the seed has an effect at all; without this, a generator that ignored it would
    // pass.
    EXPECT_NE(first, other);
}

}  // namespace LoopbackWorldTest
