/*
 * Decides when a character's AI may begin an attack from its logic row and which choice and range
 * go with it. Setup looks up four percentages and two status options; Update then redraws the
 * matching thresholds every few seconds, and a roll passes when it is at least its threshold.
 * CanStartAttack and the choice getters read that stored state, so they depend on Setup and on
 * regular Update calls. Start opens the cooldown and remembers the attack count, which Update
 * later compares to notice that an attack has happened.
 */
#include "Title/Source/Game/Character/Ai/ChrAiAttackRecord.h"

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Ai/AiManager.h"

namespace ChrAiAttackRecordDetail {

// The character row's player-status word: the NpcPlayerStatusParam row it names, -1 for none.
constexpr zk_size_t kPlayerStatusWordAt = 20;

// Row fields are little-endian whatever the machine.
using ChrMotionReads::RowF32;
using ChrMotionReads::RowI32;

zk_int32 PlayerStatusWord(const CharacterCtrl* character) {
    const void* row = character ? character->GetMainRow() : nullptr;
    return row ? RowI32(row, kPlayerStatusWordAt) : -1;
}

// The shared row's first float truncated; 0 when the row is missing. The rows are data, so a
// value that no integer holds (a NaN, or beyond the 32-bit range) also answers 0.
zk_uint8 Probability(zk_int32 rowId) {
    // Each lookup step may be missing, and 0 is the answer that no drawn threshold lets pass.
    GameWorld* game = GetGameWorld();
    const AiManager* ais = game ? game->GetAiManager() : nullptr;
    if (!ais || ais->GetSharedParamRow(rowId).row == nullptr) return 0;
    const zk_float32 value = ais->GetSharedParamFloat(rowId);
    // Written as a negated range test because a NaN fails both comparisons and so lands in the
    // early return, before the integer cast that would be undefined for it.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
    return static_cast<zk_uint8>(static_cast<zk_int32>(value));
}

// Yields 1 to 100, so a roll of 0 never passes and a roll of 100 always does. Next() returning 250
// gives 50 + 1 = 51, which a roll of 51 passes and 50 does not.
zk_uint8 Threshold(XorShiftRandom& random) {
    return static_cast<zk_uint8>(random.Next() % 100u + 1u);
}

bool CarriesHoldEffect(CharacterCtrl* character) {
    ChrSpEffectCtrl* effects = character ? character->GetSpEffectCtrl() : nullptr;
    return effects && effects->HasSpEffect(ChrAiAttackRecord::kHoldEffectId);
}

}  // namespace ChrAiAttackRecordDetail

CharacterCtrl* ChrAiAttackRecord::Character() const {
    return m_ai ? m_ai->GetCharacter() : nullptr;
}

// A non-null result implies m_ai is non-null, since Character() needs it. Callers rely on this and
// use m_ai unchecked once they hold a row.
const zk_uint8* ChrAiAttackRecord::Row() const {
    return Character() ? m_ai->GetLogicRow() : nullptr;
}

// Without a logic row the earlier rolls stay as they were.
void ChrAiAttackRecord::Roll() {
    const zk_uint8* row = Row();
    if (!row) return;
    using ChrAiAttackRecordDetail::Probability;
    const zk_int32 level = m_ai->GetLevel();
    // Shared rows come in blocks of ten per index, with the level added inside the block: level 3
    // and index byte 2 read row kRollBases[0] + 23.
    m_roll1 = Probability(level + row[kRowIndex1] * 10 + kRollBases[0]);
    m_roll2 = Probability(level + row[kRowIndex2] * 10 + kRollBases[1]);
    m_roll3 = Probability(level + row[kRowIndex3] * 10 + kRollBases[2]);
    m_roll4 = Probability(level + row[kRowGroup] * 10 + kRollBases[3]);
}

bool ChrAiAttackRecord::Setup() {
    Roll();
    CharacterCtrl* character = Character();
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    const zk_int32 id = ChrAiAttackRecordDetail::PlayerStatusWord(character);
    const void* status = characters && character ? characters->GetNpcPlayerStatusParam(id) : nullptr;
    // An option counts as present when its field is not -1. With no status row both flags keep
    // their previous values.
    if (status) {
        m_statusOption1 = ChrAiAttackRecordDetail::RowI32(status, kStatusOption1At) != -1;
        m_statusOption2 = ChrAiAttackRecordDetail::RowI32(status, kStatusOption2At) != -1;
    }
    return true;
}

void ChrAiAttackRecord::Update(zk_float32 dt) {
    m_rerollTimer -= dt;
    // With no game world the timer stays negative, so the redraw is tried again on the next
    // update.
    if (m_rerollTimer < 0.0f) {
        if (GameWorld* game = GetGameWorld()) {
            XorShiftRandom& random = game->GetRandom();
            m_rerollTimer = random.GetFloat() + 4.5f;
            m_threshold1 = ChrAiAttackRecordDetail::Threshold(random);
            m_threshold2 = ChrAiAttackRecordDetail::Threshold(random);
            m_threshold3 = ChrAiAttackRecordDetail::Threshold(random);
            m_threshold4 = ChrAiAttackRecordDetail::Threshold(random);
        }
    }
    if (const zk_uint8* row = Row()) {
        m_want1 = 0;
        // The wants are recomputed on each update, while m_choice persists when neither roll
        // passes. m_choice is set even if TestSpecialAttack returns 0, and the second block
        // overwrites the first when both pass.
        if (m_roll1 >= m_threshold1) {
            m_want1 = m_ai->TestSpecialAttack(15);
            m_choice = row[kRowChoice1];
        }
        m_want2 = 0;
        if (m_roll2 >= m_threshold2) {
            m_want2 = m_ai->TestSpecialAttack(16);
            m_choice = row[kRowChoice2];
        }
    }
    m_cooldown -= dt;
    // Clearing m_active makes the step counter drop once per Start, however far the attack count
    // moves past the stored one.
    if (m_active && m_ai && m_ai->GetAttackCount() > m_count) {
        m_active = false;
        m_ai->LowerAttackStepCounter();
    }
}

void ChrAiAttackRecord::Start() {
    m_cooldown = kCooldownSeconds;
    m_active = true;
    m_count = m_ai ? m_ai->GetAttackCount() : 0;
}

bool ChrAiAttackRecord::CanStartAttack() const {
    if (m_cooldown > 0.0f) return false;
    const zk_uint8* row = Row();
    if (!row) return false;
    // The limit is inclusive: a limit of 3 still allows a count of 3 and refuses 4.
    if (row[kRowAttackLimit] < m_ai->GetAttackCount()) return false;
    if (m_roll4 < m_threshold4) return false;
    if (!m_ai->CanActNow()) return false;
    // The first option needs a nonzero step counter and no hold effect; failing either, the second
    // option alone decides.
    if (m_statusOption1 && m_ai->GetAttackStepCounter() != 0 &&
        !ChrAiAttackRecordDetail::CarriesHoldEffect(m_ai->GetCharacter()))
        return true;
    return m_statusOption2;
}

// Returns 0 for the first option, 1 for the second and -1 for neither. Unlike CanStartAttack, a
// character whose status word is -1 gets 0 even while carrying the hold effect.
zk_int32 ChrAiAttackRecord::PendingChoice() const {
    if (m_statusOption1 && m_ai && m_ai->GetAttackStepCounter() != 0) {
        CharacterCtrl* character = m_ai->GetCharacter();
        if (ChrAiAttackRecordDetail::PlayerStatusWord(character) == -1 ||
            !ChrAiAttackRecordDetail::CarriesHoldEffect(character))
            return 0;
    }
    return m_statusOption2 ? 1 : -1;
}

zk_int32 ChrAiAttackRecord::GetAttackChoice() const {
    const zk_uint8* row = Row();
    if (!row) return kNoChoice;
    // The first want takes precedence here and in GetAttackChoiceRange, which keeps choice and
    // range paired when both are set.
    if (m_want1 != 0) return row[kRowChoice1];
    if (m_want2 != 0) return row[kRowChoice2];
    return m_choice;
}

zk_float32 ChrAiAttackRecord::GetAttackChoiceRange() const {
    const zk_uint8* row = Row();
    if (!row) return kDefaultRange;
    return ChrAiAttackRecordDetail::RowF32(row, m_want1 != 0 ? kRowRange1 : kRowRange2);
}

zk_int32 ChrAiAttackRecord::GetSecondAttackChoice() const {
    const zk_uint8* row = Row();
    return row ? row[kRowSecondChoice] : kNoChoice;
}

zk_float32 ChrAiAttackRecord::GetSecondAttackRange() const {
    const zk_uint8* row = Row();
    return row ? ChrAiAttackRecordDetail::RowF32(row, kRowSecondRange) : kDefaultRange;
}

zk_int32 ChrAiAttackRecord::GetFurtherChoice() const {
    const zk_uint8* row = Row();
    return row ? row[kRowFurtherChoice] : kNoChoice;
}

zk_uint8 ChrAiAttackRecord::GetRoll(zk_int32 n) const {
    switch (n) {
        case 1:
            return m_roll1;
        case 2:
            return m_roll2;
        case 3:
            return m_roll3;
        case 4:
            return m_roll4;
        default:
            return 0;
    }
}

// Numbered from 1 like GetRoll; any other number gives 0, a value that Threshold never draws.
zk_uint8 ChrAiAttackRecord::GetThreshold(zk_int32 n) const {
    switch (n) {
        case 1:
            return m_threshold1;
        case 2:
            return m_threshold2;
        case 3:
            return m_threshold3;
        case 4:
            return m_threshold4;
        default:
            return 0;
    }
}
