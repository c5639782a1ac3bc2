// The player-status package: names, required fields deep inside the status record, groups, packed
// and unpacked lists, and the common message operations on its records.
#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "Belko/common/src/Marn2/Marn2MessageTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/WireWalker.h"
#include "Fixtures/WireWriter.h"

namespace Marn2PlayerDataTest {

using namespace Marn2PlayerData;
using namespace Marn2MessageTestSupport;

// Counts the blocks it still holds, so a test can tell which heap a message lives on.
class HoldingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // Blocks are still obtained from and returned to the system heap; this class only keeps a
    // count on top of it, so a message behaves on it as it would on the plain heap.
    HoldingHeap() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* Allocate(zk_size_t size) override { return Hold(ZKForwardingAllocatorTo::Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Hold(ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    // Null is skipped here because Hold does not count a failed allocation either. The two checks
    // have to agree, or live drifts away from the real number of blocks.
    void Free(void* block) override {
        if (block != nullptr) --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    // The net number of blocks, whatever their sizes. Two equal readings around a step mean that
    // the step gave back as many blocks as it took.
    int live = 0;

private:
    void* Hold(void* block) {
        if (block != nullptr) ++live;
        return block;
    }
};

// A complete date-time body: 2026-12-31 23:59:58.007, optionally without one field.
WireWriter::Body Date(std::uint32_t without = 0) {
    // Field n takes values[n - 1], so Date(3) leaves out the day 31 and Date(7) the milliseconds.
    // The loop starts at 1, which is why the default argument 0 leaves out nothing.
    const std::uint64_t values[] = {2026, 12, 31, 23, 59, 58, 7};
    WireWriter::Body d;
    for (std::uint32_t field = 1; field <= 7; ++field)
        if (field != without) d.VarintField(field, values[field - 1]);
    return d;
}

TEST(PlayerDataSchema, TypeNamesJoinGroupsWithADotAndClassesWithAnUnderscore) {
    // The two group entries show the difference: the flat C++ class is
    // PlayerStatus_Phantom_leave_at, while its type name ends in PlayerStatus.Phantom_leave_at.
    // Type names are what CheckTypeAndMergeFrom-style errors and text output can refer to, so they
    // are compared as whole strings, package included.
    const struct {
        const google_custom_ns::protobuf::MessageLite& message;
        const char* name;
    } cases[] = {
        {DateTime::default_instance(), "Marn2PlayerData.DateTime"},
        {Vector::default_instance(), "Marn2PlayerData.Vector"},
        {PlayerLocation::default_instance(), "Marn2PlayerData.PlayerLocation"},
        {PlayerStatus_Phantom_leave_at::default_instance(), "Marn2PlayerData.PlayerStatus.Phantom_leave_at"},
        {PlayerStatus::default_instance(), "Marn2PlayerData.PlayerStatus"},
        {ItemUsingInfo::default_instance(), "Marn2PlayerData.ItemUsingInfo"},
        {PhantomTypeCount::default_instance(), "Marn2PlayerData.PhantomTypeCount"},
        {StatsInfo_Bonfire_levels::default_instance(), "Marn2PlayerData.StatsInfo.Bonfire_levels"},
        {StatsInfo::default_instance(), "Marn2PlayerData.StatsInfo"},
        {LevelStatus::default_instance(), "Marn2PlayerData.LevelStatus"},
        {PhysicalStatus::default_instance(), "Marn2PlayerData.PhysicalStatus"},
        {WeaponStatus::default_instance(), "Marn2PlayerData.WeaponStatus"},
        {ArmorStatus::default_instance(), "Marn2PlayerData.ArmorStatus"},
        {ServerSideStatus::default_instance(), "Marn2PlayerData.ServerSideStatus"},
        {EquipmentInfo::default_instance(), "Marn2PlayerData.EquipmentInfo"},
        {AllStatus::default_instance(), "Marn2PlayerData.AllStatus"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(c.message.GetTypeName()), c.name);
        // Every default is all absent: nothing to write.
        EXPECT_EQ(c.message.ByteSize(), 0) << c.name;
    }
    // The nested name has to be an alias of the flat class, not a second type; otherwise a
    // StatsInfo::Bonfire_levels pointer could not take what add_bonfire_levels() returns.
    static_assert(std::is_same<PlayerStatus::Phantom_leave_at, PlayerStatus_Phantom_leave_at>::value, "group class");
    static_assert(std::is_same<StatsInfo::Bonfire_levels, StatsInfo_Bonfire_levels>::value, "group class");
}

TEST(PlayerDataSchema, RequiredFieldsDeepInsideTheRecordDecideItsInitialisation) {
    // A bonfire entry without its level: the statistics and the whole record are uninitialised.
    const Bytes lacking = WireWriter::Body()
                              .MessageField(4, WireWriter::Body().GroupField(4, WireWriter::Body().VarintField(1, 2)))
                              .Bytes();
    AllStatus status(Heap());
    // A partial parse succeeds on well-formed bytes even when required fields are missing, so the
    // entry can be read back. The missing level only shows in IsInitialized(), which descends from
    // the record through the statistics into the group.
    EXPECT_TRUE(status.ParsePartialFromArray(lacking.data(), int(lacking.size())));
    EXPECT_EQ(status.stats_info().bonfire_levels_size(), 1);
    EXPECT_FALSE(status.IsInitialized());
    EXPECT_FALSE(Parse(status, lacking));
    // The same record without the statistics passes; so does an empty one, which writes nothing.
    status.clear_stats_info();
    // With the statistics marked absent, the check no longer descends into them, so the incomplete
    // bonfire entry stops counting against the record.
    EXPECT_TRUE(status.IsInitialized());
    AllStatus empty(Heap());
    EXPECT_TRUE(Parse(empty, Bytes{}));
    EXPECT_EQ(empty.ByteSize(), 0);

    // A location whose vector lacks a coordinate, and every record that holds it.
    for (int missing = 0; missing < 3; ++missing) {
        // A new record for each round, because a coordinate set in an earlier round would still be
        // present. Calling mutable_position() marks both the location and the vector as present,
        // which makes their required fields count for the whole record.
        AllStatus s(Heap());
        Vector* position = s.mutable_player_location()->mutable_position();
        if (missing != 0) position->set_x(1.0f);
        if (missing != 1) position->set_y(2.0f);
        if (missing != 2) position->set_z(3.0f);
        EXPECT_FALSE(position->IsInitialized()) << missing;
        EXPECT_FALSE(s.player_location().IsInitialized()) << missing;
        EXPECT_FALSE(s.IsInitialized()) << missing;
    }

    // The other required places of the statistics: a count entry and the date.
    const WireWriter::Body halfCount = WireWriter::Body().VarintField(1, 2);
    // Fields 6 to 9 all hold the same two-field count entry. With only field 1 (value 2) the parse
    // fails; with field 2 (value 5) added it succeeds. The same object takes both bodies, since a
    // parse that is not a merge starts by clearing the message.
    for (std::uint32_t field : {6u, 7u, 8u, 9u}) {
        StatsInfo stats(Heap());
        const Bytes b = WireWriter::Body().MessageField(field, halfCount).Bytes();
        EXPECT_FALSE(Parse(stats, b)) << field;
        const Bytes whole = WireWriter::Body().MessageField(field, WireWriter::Body().VarintField(1, 2).VarintField(2, 5)).Bytes();
        EXPECT_TRUE(Parse(stats, whole)) << field;
    }
    StatsInfo dated(Heap());
    // A missing millisecond is not read as 0: a required field has to be on the wire, whatever its
    // value. Only the full seven-field date passes.
    EXPECT_FALSE(Parse(dated, WireWriter::Body().MessageField(17, Date(7)).Bytes()));
    EXPECT_TRUE(Parse(dated, WireWriter::Body().MessageField(17, Date()).Bytes()));

    // A departure entry needs its key and its complete date.
    PlayerStatus player(Heap());
    // Three steps towards a complete entry: the key alone fails, the key with a date lacking field
    // 3 (the day) fails, and the key with all seven date fields passes.
    EXPECT_FALSE(Parse(player, WireWriter::Body().GroupField(8, WireWriter::Body().VarintField(1, 4)).Bytes()));
    EXPECT_FALSE(Parse(player, WireWriter::Body().GroupField(8, WireWriter::Body().VarintField(1, 4).MessageField(2, Date(3))).Bytes()));
    EXPECT_TRUE(Parse(player, WireWriter::Body().GroupField(8, WireWriter::Body().VarintField(1, 4).MessageField(2, Date())).Bytes()));
}

TEST(PlayerDataSchema, DepartureGroupsAreKeptAndWrittenBackByteExact) {
    // The fields stand in ascending number order because the serializer writes them that way; in
    // another order the parse would still succeed but the byte comparison further down would not.
    // Field 11 carries an explicit 0, which has to survive the round trip.
    const Bytes body = WireWriter::Body()
                           .BytesField(1, "Oscar")
                           .VarintField(4, 1)
                           .GroupField(8, WireWriter::Body().VarintField(1, 4).MessageField(2, Date()))
                           .GroupField(8, WireWriter::Body().VarintField(1, 300).MessageField(2, Date()))
                           .VarintField(11, 0)
                           .VarintField(15, 712)
                           .VarintField(19, 3)
                           .Bytes();
    PlayerStatus status(Heap());
    ASSERT_TRUE(Parse(status, body));
    ASSERT_EQ(status.phantom_leave_at_size(), 2);
    EXPECT_EQ(status.phantom_leave_at(1).phantom_key(), 300u);
    EXPECT_EQ(status.phantom_leave_at(0).leave_at().millisecond(), 7u);
    EXPECT_EQ(Text(status.character_name()), "Oscar");
    EXPECT_TRUE(status.grade_is_zero());
    // Field 11 was received with value 0. Presence is tracked apart from the value, so it still
    // counts as set and is written again.
    EXPECT_TRUE(status.has_timer_running());
    EXPECT_EQ(status.soul_level(), 712u);
    EXPECT_EQ(Serialize(status), body);
    // Each item is field number and wire type. Types 3 and 4 open and close a group, so the keys
    // of an entry appear between 8:3 and 8:4, while the date inside is length-delimited and shows
    // as the single key 2:2.
    EXPECT_EQ(WireWalker::Keys(Serialize(status)), "1:2 4:0 8:3 1:0 2:2 8:4 8:3 1:0 2:2 8:4 11:0 15:0 19:0");

    // The bonfire group of the statistics likewise, with its total beside it.
    StatsInfo stats(Heap());
    for (zk_uint32 id : {1002960u, 1012961u}) {
        StatsInfo::Bonfire_levels* entry = stats.add_bonfire_levels();
        entry->set_bonfire_id(id);
        entry->set_level(2);
    }
    // The total is a separate field set by hand. The value 4 matches the two entries of level 2,
    // but adding entries does not update it.
    stats.set_bonfire_level_total(4);
    EXPECT_EQ(Serialize(stats), WireWriter::Body()
                                    .GroupField(4, WireWriter::Body().VarintField(1, 1002960).VarintField(2, 2))
                                    .GroupField(4, WireWriter::Body().VarintField(1, 1012961).VarintField(2, 2))
                                    .VarintField(10, 4)
                                    .Bytes());
}

TEST(PlayerDataSchema, PackedListsReadLikeUnpackedOnesAndAreWrittenUnpacked) {
    // The values take one, two and three varint bytes, so the packed run is 6 bytes long for 3
    // elements. Its length prefix counts bytes; a reader taking it for an element count would go
    // wrong here.
    const std::vector<std::uint64_t> values = {1, 300, 70000};
    WireWriter::Body unpacked;
    for (std::uint64_t v : values) unpacked.VarintField(19, v);
    StatsInfo fromPacked(Heap());
    StatsInfo fromUnpacked(Heap());
    ASSERT_TRUE(Parse(fromPacked, WireWriter::Body().PackedField(19, values).Bytes()));
    ASSERT_TRUE(Parse(fromUnpacked, unpacked.Bytes()));
    ASSERT_EQ(fromPacked.lit_bonfires_size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fromPacked.lit_bonfires(i), fromUnpacked.lit_bonfires(i));
    // The form that was read is not remembered: the message filled from one packed run is written
    // with a tag in front of each value, exactly like the unpacked input.
    EXPECT_EQ(Serialize(fromPacked), unpacked.Bytes());

    // The 64-bit equipment lists too, with entries whose high word is set.
    const std::uint64_t high = (std::uint64_t(0xFFFF) << 32) | 1400000u;
    WireWriter::Body equipmentUnpacked;
    // The first value does not fit in 32 bits, so any narrowing on the way would show. The second
    // is 0 and still has to come out as an element, because a repeated field writes each entry it
    // holds, defaults included.
    equipmentUnpacked.VarintField(2, high).VarintField(2, 0);
    EquipmentInfo equipment(Heap());
    ASSERT_TRUE(Parse(equipment, WireWriter::Body().PackedField(2, {high, 0}).Bytes()));
    ASSERT_EQ(equipment.equipment_list_2_size(), 2);
    EXPECT_EQ(equipment.equipment_list_2(0), high);
    EXPECT_EQ(Serialize(equipment), equipmentUnpacked.Bytes());

    // A packed run cut short fails the read.
    StatsInfo cut(Heap());
    // 9A 01 is the key of field 19 with wire type 2, and 03 announces three bytes, but only 01 and
    // AC follow. AC also has its continuation bit set, so the second value is unfinished as well.
    EXPECT_FALSE(Parse(cut, Bytes{0x9A, 0x01, 0x03, 0x01, 0xAC}));
}

TEST(PlayerDataSchema, FieldsAreWrittenInNumberOrderWithTheirWireTypes) {
    AllStatus status(Heap());
    // The setters run against the number order on purpose: the equipment, which comes late on the
    // wire, is filled first, armor_4 before armor_1, and the angle before the area id. The
    // expected keys are ascending all the same.
    status.mutable_equipment_info()->add_equipment_list_6(5);
    status.mutable_armor_status()->set_armor_4(1.5f);
    status.mutable_armor_status()->set_armor_1(9);
    status.mutable_physical_status()->set_physical_24(0.25f);
    status.mutable_physical_status()->set_physical_3(2.0f);
    status.mutable_server_side_status()->set_server_flag(true);
    PlayerLocation* location = status.mutable_player_location();
    location->set_angle(-1.0f);
    location->set_area_id(10020000);
    Vector* position = location->mutable_position();
    position->set_x(1.0f);
    position->set_y(2.0f);
    position->set_z(3.0f);
    ASSERT_TRUE(status.IsInitialized());
    const Bytes b = Serialize(status);
    EXPECT_EQ(WireWalker::Keys(b), "1:2 6:2 8:2 9:2 10:2");
    // Walk gives the top-level fields in wire order with their payloads, so keys[0] is the
    // location (field 1), keys[1] the physical status (field 6) and keys[2] the armor status
    // (field 8). Changing which parts are set above shifts these indexes.
    std::vector<WireWalker::Key> keys;
    ASSERT_TRUE(WireWalker::Walk(b, &keys));
    // The area id is a varint, the position a length-delimited message and the angle a fixed
    // 32-bit value, in fields 1, 4 and 5.
    EXPECT_EQ(WireWalker::Keys(keys[0].data), "1:0 4:2 5:5");
    EXPECT_EQ(WireWalker::Keys(keys[1].data), "3:5 24:5");
    EXPECT_EQ(WireWalker::Keys(keys[2].data), "1:0 4:5");
    AllStatus back(Heap());
    ASSERT_TRUE(Parse(back, b));
    EXPECT_EQ(back.player_location().angle(), -1.0f);
    EXPECT_EQ(back.physical_status().physical_24(), 0.25f);
    EXPECT_EQ(back.armor_status().armor_4(), 1.5f);
    EXPECT_EQ(Serialize(back), b);
}

TEST(PlayerDataSchema, ClearKeepsTheEmbeddedRecordsAndNewInstancesLiveOnTheirMakersHeap) {
    HoldingHeap heap;
    {
        AllStatus status(&heap);
        StatsInfo* stats = status.mutable_stats_info();
        stats->set_playthrough(2);
        stats->mutable_stats_date()->set_year(2026);
        // Taken once the statistics and their date exist. An unchanged count after Clear means
        // that both objects stay allocated for reuse.
        const int live = heap.live;
        status.Clear();
        EXPECT_EQ(heap.live, live);
        EXPECT_FALSE(status.has_stats_info());
        EXPECT_EQ(status.ByteSize(), 0);
        // This has to come after the two checks above, because mutable_stats_info() marks the
        // field as present again. It returns the earlier object, whose own fields Clear has reset
        // too.
        EXPECT_EQ(status.mutable_stats_info(), stats);
        EXPECT_FALSE(stats->has_playthrough());
        EXPECT_FALSE(stats->has_stats_date());

        // Each field's own clear: the value back to its default, the field absent, the objects kept.
        PlayerStatus* player = status.mutable_player_status();
        player->set_character_name("a name past the inline capacity of a string");
        player->set_soul_level(12);
        player->add_status_list_12(3);
        // The address is kept from before the clear to show that clear_character_name() empties
        // the same string object instead of replacing it.
        const ZKTX::ZKString* name = &player->character_name();
        player->clear_character_name();
        player->clear_soul_level();
        player->clear_status_list_12();
        EXPECT_FALSE(player->has_character_name());
        EXPECT_TRUE(player->character_name().empty());
        EXPECT_EQ(&player->character_name(), name);
        EXPECT_FALSE(player->has_soul_level());
        EXPECT_EQ(player->soul_level(), 0u);
        EXPECT_EQ(player->status_list_12_size(), 0);
        EXPECT_EQ(player->ByteSize(), 0);
        stats->set_playthrough(1);
        status.clear_stats_info();
        EXPECT_FALSE(status.has_stats_info());
        // Reading through the old pointer is valid because clear_stats_info() resets the object
        // and keeps it; the pointer lives as long as the status does.
        EXPECT_FALSE(stats->has_playthrough());
        EXPECT_EQ(status.mutable_stats_info(), stats);
        status.Clear();
        // A fresh reading, since the player status and its string were added after the first one.
        // The next checks count from here.
        const int kept = heap.live;

        // New() makes an empty object of the same class on the heap of the message it is called
        // on. It takes exactly one block, as embedded records are only created on first mutable
        // access.
        google_custom_ns::protobuf::MessageLite* made = status.New();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(heap.live, kept + 1);
        AllStatus* fresh = static_cast<AllStatus*>(made);
        EXPECT_EQ(fresh->GetAllocator(), &heap);
        EXPECT_EQ(fresh->ByteSize(), 0);
        EXPECT_EQ(fresh->mutable_player_location()->GetAllocator(), &heap);
        // The caller owns what New() returns and has to give it back to the same heap. This also
        // releases the location created two lines up, so the count returns to kept.
        ZKKR::DeleteObject(made, &heap);
        EXPECT_EQ(heap.live, kept);
    }
    // The inner block ends first, so the status has been destroyed with everything it kept. The
    // heap is declared outside it because it has to outlive the message.
    EXPECT_EQ(heap.live, 0);
}

TEST(PlayerDataSchema, MergeThroughTheBaseTestsTheType) {
    AllStatus status(Heap());
    AllStatus other(Heap());
    other.mutable_server_side_status()->set_server_flag(true);
    // The call goes through the base reference, where the static type says nothing about the
    // record's class; the type has to be compared at run time before any field is merged.
    static_cast<google_custom_ns::protobuf::MessageLite&>(status).CheckTypeAndMergeFrom(other);
    EXPECT_TRUE(status.server_side_status().server_flag());
    // A record of another class is never read with this one's layout.
    Vector vector(Heap());
    try {
        status.CheckTypeAndMergeFrom(vector);
        // Reached only if the mismatch did not throw. The expected text ends in ": " because the
        // check adds no message of its own after the condition.
        FAIL() << "no fatal check";
    } catch (const google_custom_ns::protobuf::FatalException& e) {
        EXPECT_STREQ(e.what(), "CHECK failed: other message of the same type: ");
        EXPECT_STREQ(e.GetFilename(), "Belko/common/src/Marn2/Marn2PlayerData.pb");
    }
}

}  // namespace Marn2PlayerDataTest
