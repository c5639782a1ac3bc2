// The manipulator interface: the 13-byte request-bit record and the base answers.
#include <gtest/gtest.h>

#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

namespace ChrManipulatorTest {

using ChrInputTestSupport::CountingAllocator;
using ChrInputTestSupport::InputCharacter;

// A manipulator whose input record is one of its own.
class RecordManipulator : public ChrManipulator {
public:
    using ChrManipulator::ChrManipulator;
    // The override is const yet hands out a writable pointer, which compiles only because the
    // member below is mutable.
    ChrManipulatorInputRecord* GetInputRecord() const override { return &record; }
    mutable ChrManipulatorInputRecord record;
};

TEST(ChrManipulatorTest, AttachGivesAClearedRecordOnTheAllocatorAndDetachGivesItBack) {
    CountingAllocator heap;
    InputCharacter character;
    ChrManipulator manipulator(&heap);
    // A null character is refused, and the manipulator stays unattached.
    EXPECT_FALSE(manipulator.Attach(nullptr));
    EXPECT_FALSE(manipulator.IsAttached());
    // Detached, writes go nowhere and every bit reads clear.
    manipulator.SetBit1(3, true);
    EXPECT_FALSE(manipulator.TestBit1(3));
    EXPECT_EQ(manipulator.GetRequestBits(), nullptr);

    ASSERT_TRUE(manipulator.Attach(&character));
    // One block is taken per attach: the request-bit record.
    EXPECT_EQ(heap.live, 1);
    EXPECT_EQ(manipulator.GetCharacter(), &character);
    // The loop runs to 32 for all four groups although group 0 has 16 bits and group 1 has 24. The
    // surplus indices are out of range there and must read clear as well.
    for (zk_int32 bit = 0; bit < 32; ++bit) {
        EXPECT_FALSE(manipulator.TestBit0(bit) || manipulator.TestBit1(bit) || manipulator.TestBit2(bit) ||
                     manipulator.TestBit3(bit))
            << bit;
    }
    // A second attach clears the record it has instead of taking another.
    manipulator.SetBit3(31, true);
    // Bit 31 of group 3 is the top bit of the record's last byte, so reading it clear afterwards
    // shows that the clearing reaches the end of the record.
    ASSERT_TRUE(manipulator.Attach(&character));
    EXPECT_EQ(heap.live, 1);
    EXPECT_FALSE(manipulator.TestBit3(31));
    manipulator.Detach();
    EXPECT_EQ(heap.live, 0);
    EXPECT_FALSE(manipulator.IsAttached());
    EXPECT_EQ(manipulator.GetCharacter(), nullptr);

    // Without memory for the record the manipulator is not attached.
    heap.allowed = 0;
    EXPECT_FALSE(manipulator.Attach(&character));
    // The character is kept even though the attach failed, so a non-null GetCharacter does not
    // prove that the manipulator is attached; IsAttached has to be asked.
    EXPECT_EQ(manipulator.GetCharacter(), &character);
    EXPECT_FALSE(manipulator.IsAttached());
    heap.allowed = -1;
    // The destructor gives the record back too.
    {
        // The inner scope ends the manipulator's life without a Detach, so the count checked after
        // it depends on the destructor alone.
        ChrManipulator held(&heap);
        ASSERT_TRUE(held.Attach(&character));
        EXPECT_EQ(heap.live, 1);
    }
    EXPECT_EQ(heap.live, 0);
}

TEST(ChrManipulatorTest, EachGroupOwnsItsBytesAndIgnoresBitsOutsideIt) {
    CountingAllocator heap;
    InputCharacter character;
    ChrManipulator manipulator(&heap);
    ASSERT_TRUE(manipulator.Attach(&character));
    // This pointer is read until the end of the test, which relies on the setters and clears
    // changing the record in place without replacing it.
    const zk_uint8* bytes = manipulator.GetRequestBits();

    // Group 2 bit 9 is bit 1 of byte 6 and nothing else.
    manipulator.SetBit2(9, true);
    // Group 2 starts at byte 5, so bit 9 falls in byte 5 + 9 / 8 = 6, with mask 1 << (9 % 8) =
    // 0x02.
    for (zk_int32 i = 0; i < ChrManipulator::kRequestBitBytes; ++i)
        EXPECT_EQ(bytes[i], i == 6 ? 0x02 : 0) << i;
    EXPECT_TRUE(manipulator.TestBit2(9));
    manipulator.ClearBit2(9);
    EXPECT_EQ(bytes[6], 0);

    struct Case {
        zk_int32 group;
        zk_int32 bit;
        // Index into the whole 13-byte record, not into the group.
        zk_int32 byte;
        zk_uint8 mask;
    };
    // The first and last bit of each group. The groups start at bytes 0, 2, 5 and 9; group 1 bit
    // 23, for example, lands in byte 2 + 23 / 8 = 4 with mask 1 << 7 = 0x80.
    const Case cases[] = {{0, 0, 0, 0x01}, {0, 15, 1, 0x80}, {1, 0, 2, 0x01}, {1, 23, 4, 0x80},
                          {2, 0, 5, 0x01}, {2, 31, 8, 0x80}, {3, 0, 9, 0x01}, {3, 31, 12, 0x80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "group " << c.group << " bit " << c.bit);
        // Without this the bit of the previous case would still be set and fail the whole-record
        // comparison below.
        manipulator.ClearBits();
        switch (c.group) {
            case 0:
                manipulator.SetBit0(c.bit, true);
                break;
            case 1:
                manipulator.SetBit1(c.bit, true);
                break;
            case 2:
                manipulator.SetBit2(c.bit, true);
                break;
            default:
                manipulator.SetBit3(c.bit, true);
                break;
        }
        for (zk_int32 i = 0; i < ChrManipulator::kRequestBitBytes; ++i)
            EXPECT_EQ(bytes[i], i == c.byte ? c.mask : 0) << i;
    }
    // One past each group's end, and negative bits, change nothing and read clear.
    manipulator.ClearBits();
    // Unchecked, bit 16 of group 0 would spill into byte 2, the first of group 1. Likewise bit 24
    // of group 1 would reach byte 5 and bit 32 of group 2 byte 9.
    manipulator.SetBit0(16, true);
    manipulator.SetBit1(24, true);
    manipulator.SetBit2(32, true);
    manipulator.SetBit3(-1, true);
    for (zk_int32 i = 0; i < ChrManipulator::kRequestBitBytes; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_FALSE(manipulator.TestBit0(16) || manipulator.TestBit1(24) || manipulator.TestBit2(-3) ||
                 manipulator.TestBit3(32));

    // Whole-group writes, little-endian, and the group clears.
    manipulator.SetGroup0(0x1234);
    // Group 1 is 24 bits wide, so it is written as a 16-bit low part for bytes 2 and 3 and a
    // separate high byte for byte 4.
    manipulator.SetGroup1(0x5678, 0x9A);
    manipulator.SetGroup2(0xDEADBEEFu);
    // Bit 8 of group 3 is bit 0 of byte 9 + 1 = 10, the lone 1 near the end of the expected bytes.
    manipulator.SetBit3(8, true);
    const zk_uint8 expected[13] = {0x34, 0x12, 0x78, 0x56, 0x9A, 0xEF, 0xBE, 0xAD, 0xDE, 0, 1, 0, 0};
    for (zk_int32 i = 0; i < 13; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
    manipulator.ClearGroup1();
    // Bytes 1 and 5 border group 1 on either side and must survive its clear.
    EXPECT_EQ(bytes[1], 0x12);
    EXPECT_EQ(bytes[2] | bytes[3] | bytes[4], 0);
    EXPECT_EQ(bytes[5], 0xEF);
    manipulator.ClearGroup0();
    EXPECT_EQ(bytes[0] | bytes[1], 0);
    EXPECT_TRUE(manipulator.TestBit3(8));
}

TEST(ChrManipulatorTest, TheBaseAnswersItsNeutralValues) {
    CountingAllocator heap;
    InputCharacter character;
    // The two low bytes differ, 0x12 and 0x03, so the status flag check at the end can tell which
    // one is returned.
    character.status.classValue = 0x1203;
    ChrManipulator manipulator(&heap);
    // With no character attached there is no class value to read, and the answer is 0.
    EXPECT_EQ(manipulator.GetStatusFlag(), 0);
    ASSERT_TRUE(manipulator.Attach(&character));

    ChrTargetInfo info;
    // The output records are filled with other values first, so the checks show that the base call
    // overwrites them and does not merely leave defaults alone.
    info.value = 5;
    info.target = GameEntityHandle(0x44);
    manipulator.GetTargetInfo(&info);
    EXPECT_EQ(info.value, -1);
    EXPECT_TRUE(info.target.IsEmpty());
    EXPECT_EQ(info.words[0] | info.words[1], 0);
    ChrSelectionRecord selection;
    selection.values[2] = 9;
    selection.usable = 1;
    manipulator.GetSelection(&selection);
    EXPECT_EQ(selection.values[2], 0);
    EXPECT_EQ(selection.usable, 0);
    ChrReceivedState state;
    state.yaw = 2.0f;
    manipulator.GetReceivedState(&state);
    EXPECT_EQ(state.yaw, 0.0f);
    EXPECT_EQ(state.character, nullptr);
    const Vector4 v = manipulator.GetVector(0);
    // Squares cannot cancel each other out, so one comparison covers all four components.
    EXPECT_EQ(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w, 0.0f);
    EXPECT_EQ(manipulator.GetNetworkIndex(), -1);
    EXPECT_FALSE(manipulator.IsAttackRequested(false));
    EXPECT_FALSE(manipulator.HasLockTarget());
    EXPECT_EQ(manipulator.GetInputRecord(), nullptr);
    // The low byte of the class value.
    EXPECT_EQ(manipulator.GetStatusFlag(), 0x03);
    // Without an input record the AI values go nowhere; with one they land in it.
    manipulator.SetAiValues(1, 2);
    manipulator.SetAiFlag(1);
    // This manipulator is never attached: the AI values depend on GetInputRecord alone and need
    // neither a character nor the request bits.
    RecordManipulator recording(&heap);
    recording.SetAiValues(7, -8);
    recording.SetAiFlag(3);
    EXPECT_EQ(recording.record.requestValues[0], 7);
    EXPECT_EQ(recording.record.requestValues[1], -8);
    EXPECT_EQ(recording.record.requestFlag, 3);
}

}  // namespace ChrManipulatorTest
