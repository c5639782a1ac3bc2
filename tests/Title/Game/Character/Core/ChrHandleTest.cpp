// Character handles: the word's packing and comparison, resolution through the character
// manager's slots and serials (stale, reused and out-of-range slots, the empty handle), the
// type-class filters, the character's own handle word and the manager's serial counter.
#include "Title/Source/Game/Character/Core/ChrHandle.h"

#include <gtest/gtest.h>

#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ChrHandleTest {

using EntityHandleTestSupport::HandleWorldTest;

TEST(ChrHandle, PacksSlotAndSerialAndComparesOnlyTheLow28Bits) {
    // The slot fills the low 7 bits and the serial the 21 bits above them: 0x12 << 7 is 0x900, and
    // slot 3 makes it 0x903.
    EXPECT_EQ(ChrHandle(3, 0x12).GetWord(), 0x903u);
    // Fields are masked to their widths; the reserved bits stay zero.
    const ChrHandle masked(0x85, 0x3FFFFF);
    // 0x85 loses bit 7 and leaves 5; 0x3FFFFF loses bit 21. Unmasked, the slot's extra bit would
    // spill into the serial and the serial's into the reserved bits.
    EXPECT_EQ(masked.GetSlot(), 5u);
    EXPECT_EQ(masked.GetSerial(), 0x1FFFFFu);
    EXPECT_EQ(masked.GetWord() & 0xF0000000u, 0u);

    const ChrHandle reserved = ChrHandle::FromWord(0xA0000903);
    EXPECT_TRUE(reserved.Equals(ChrHandle(3, 0x12)));
    EXPECT_FALSE(reserved.Equals(ChrHandle(3, 0x13)));
    EXPECT_FALSE(reserved.Equals(ChrHandle(4, 0x12)));
    // Copies keep the whole word, reserved bits included.
    ChrHandle copy;
    copy = reserved;
    EXPECT_EQ(copy.GetWord(), 0xA0000903u);
    copy.Copy(copy);
    EXPECT_EQ(copy.GetWord(), 0xA0000903u);

    EXPECT_FALSE(ChrHandle().IsSet());
    // The serial alone decides: slot 5 with serial 0 counts as unset although its word is 5, while
    // slot 0 with serial 1 is set.
    EXPECT_FALSE(ChrHandle(5, 0).IsSet());
    EXPECT_TRUE(ChrHandle(0, 1).IsSet());
}

TEST(ChrHandle, AssignTakesTheCharactersOwnWordAndNullGivesTheEmptyHandle) {
    const CharacterCtrlBase character(nullptr, 77, 0x100001);
    EXPECT_EQ(character.GetHandleWord(), ChrHandle::Pack(77, 0x100001));
    // Starting from set reserved bits shows that Assign replaces the whole word, for a character
    // and for null alike.
    ChrHandle handle = ChrHandle::FromWord(0xF0000000);
    handle.Assign(&character);
    EXPECT_EQ(handle.GetWord(), character.GetHandleWord());
    handle.Assign(nullptr);
    EXPECT_EQ(handle.GetWord(), 0u);
}

TEST(ChrHandle, WithoutAGameManagerNothingResolves) {
    // This holds only outside the world fixture, which is why the test is a plain TEST: a game
    // manager left behind by another test would break its premise.
    ASSERT_EQ(GetGameManager(), nullptr);
    const ChrHandle handle(3, 0x12);
    EXPECT_EQ(handle.GetCharacter(), nullptr);
    EXPECT_EQ(handle.GetActiveCharacter(), nullptr);
    // IsCharacter compares the resolved pointer with its argument, so a handle that resolves to
    // nothing matches null.
    EXPECT_TRUE(handle.IsCharacter(nullptr));
    EXPECT_EQ(ChrHandle().FromEntityHandle(GameEntityHandle(0x9032)).GetWord(), 0u);
}

TEST_F(HandleWorldTest, AHandleNamesTheCharacterOfItsSlotAndSerialOnly) {
    CharacterCtrlBase* first = AddCharacter(3);
    // Characters are stepped through the game manager's update groups.
    ASSERT_NE(game->GetEntityUpdateGroups(), nullptr);
    EXPECT_EQ(first->GetUpdateGroups(), game->GetEntityUpdateGroups());
    ChrHandle handle;
    handle.Assign(first);
    EXPECT_EQ(handle.GetCharacter(), first);
    EXPECT_TRUE(handle.IsCharacter(first));
    EXPECT_FALSE(handle.IsCharacter(nullptr));
    EXPECT_EQ(ChrHandle::FromWord(handle.GetWord() | 0x50000000).GetCharacter(), first);

    // A newer character in the same slot has another serial: the old handle goes stale.
    characters->UnregisterCharacter(first);
    EXPECT_EQ(handle.GetCharacter(), nullptr);
    EXPECT_TRUE(handle.IsCharacter(nullptr));
    // Slot 3 is occupied again, so a lookup by slot alone would return the second character;
    // comparing serials is what rejects the old handle.
    CharacterCtrlBase* second = AddCharacter(3);
    EXPECT_EQ(handle.GetCharacter(), nullptr);
    EXPECT_EQ(ChrHandle().Assign(second).GetCharacter(), second);
}

TEST_F(HandleWorldTest, TheEmptyHandleAndSlotsOutsideTheTableNeverResolve) {
    CharacterCtrlBase* inSlotZero = AddCharacter(0);
    ASSERT_NE(ChrHandle::FromWord(inSlotZero->GetHandleWord()).GetSerial(), 0u);
    // Slot 0 has a live character here, so the all-zero word points at an occupied slot and must
    // be turned down for its serial of 0.
    EXPECT_EQ(ChrHandle().GetCharacter(), nullptr);
    // Even a character built with serial 0 is not named by the empty handle.
    ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
    CharacterCtrlBase* zeroSerial = NewGameObject<CharacterCtrlBase>(heap, "CharacterCtrlBase", heap, 1, 0);
    zeroSerial->SetChrType(14);
    ASSERT_TRUE(characters->RegisterCharacter(zeroSerial));
    EXPECT_EQ(ChrHandle(1, 0).GetCharacter(), nullptr);

    // Slot 79 is used by the next test and 80 is the first one refused; 127 is the largest value
    // the 7-bit field can carry. A refused registration stores nothing, so these characters can
    // live on the stack.
    for (zk_uint32 slot : {80u, 100u, 127u}) {
        CharacterCtrlBase outside(nullptr, slot, 1);
        outside.SetChrType(14);
        EXPECT_FALSE(characters->RegisterCharacter(&outside)) << slot;
        EXPECT_EQ(ChrHandle(slot, 1).GetCharacter(), nullptr) << slot;
        EXPECT_EQ(characters->GetCharacterBySlot(slot), nullptr) << slot;
    }
}

TEST_F(HandleWorldTest, HighSlotsAndSerialsResolveAsUnsignedFields) {
    // 0x100000 is the top bit of the 21-bit serial. It lands on bit 27 of the character word and
    // on bit 31 of the entity word, where a signed shift would smear it over the result. The loops
    // that step the counter rely on its wrap to get from the last serial round to 5.
    for (zk_uint32 serial : {0x100000u, 0x1FFFFFu}) {
        while (characters->GetNextSerial() != serial) characters->NextSerial();
        CharacterCtrlBase* character = AddCharacter(79);
        EXPECT_EQ(ChrHandle(79, serial).GetCharacter(), character) << serial;
        EXPECT_EQ(GameEntityHandle::FromCharacter(character).GetCharacter(), character) << serial;
        RemoveCharacter(character);
    }
    while (characters->GetNextSerial() != 5) characters->NextSerial();
    // Slot 64 sets only the top bit of the slot field, which a signed 7-bit read would turn into
    // -64.
    CharacterCtrlBase* at64 = AddCharacter(64);
    EXPECT_EQ(ChrHandle(64, 5).GetCharacter(), at64);
}

TEST_F(HandleWorldTest, TheTypeClassFiltersTheActiveAndPlayerClassResolutions) {
    for (zk_int8 type = 0; type < ChrType::kCount; ++type) {
        CharacterCtrlBase* character = AddCharacter(10 + type, type);
        const ChrHandle handle = ChrHandle().Assign(character);
        const GameEntityHandle entity = GameEntityHandle::FromCharacter(character);
        // Type 14, for example, resolves as active but not as player class, and type 3 as both.
        // Types 0 and 16 are reached through GetCharacter alone.
        const bool active = type != 0 && type != 16;
        const bool player = type >= 1 && type <= 8;
        EXPECT_EQ(handle.GetCharacter(), character) << int(type);
        EXPECT_EQ(handle.GetActiveCharacter(), active ? character : nullptr) << int(type);
        EXPECT_EQ(handle.GetPlayerClassCharacter(), player ? character : nullptr) << int(type);
        EXPECT_EQ(entity.GetCharacter(), character) << int(type);
        EXPECT_EQ(entity.GetActiveCharacter(), active ? character : nullptr) << int(type);
        EXPECT_EQ(entity.GetPlayerClassCharacter(), player ? character : nullptr) << int(type);
        // Players, phantoms and ghosts hold one of the four player slots: each leaves again.
        RemoveCharacter(character);
    }
}

TEST_F(HandleWorldTest, FromEntityHandleKeepsOnlyCharactersThatStillResolve) {
    CharacterCtrlBase* character = AddCharacter(9);
    const GameEntityHandle entity = GameEntityHandle::FromCharacter(character);
    EXPECT_EQ(ChrHandle().FromEntityHandle(entity).GetWord(), character->GetHandleWord());
    // Another kind carrying the same bits, and a character that is gone.
    EXPECT_EQ(ChrHandle(9, 9).FromEntityHandle(GameEntityHandle((entity.GetWord() & ~0xFu) | 3)).GetWord(), 0u);
    characters->UnregisterCharacter(character);
    EXPECT_EQ(ChrHandle(9, 9).FromEntityHandle(entity).GetWord(), 0u);
}

TEST_F(HandleWorldTest, TheSerialCounterStartsAtOneAdvancesPerRegistrationAndWrapsToOne) {
    EXPECT_EQ(characters->GetNextSerial(), 1u);
    AddCharacter(1);
    EXPECT_EQ(characters->GetNextSerial(), 2u);
    while (characters->GetNextSerial() != CharacterManager::kLastSerial) characters->NextSerial();
    // This character takes the last serial, and the counter then skips 0, because a handle with
    // serial 0 counts as unset.
    CharacterCtrlBase* last = AddCharacter(2);
    EXPECT_EQ(ChrHandle::FromWord(last->GetHandleWord()).GetSerial(), 0x1FFFFFu);
    EXPECT_EQ(characters->GetNextSerial(), 1u);
}

}  // namespace ChrHandleTest
