/*
 * Keeps a stored set of looks for each preview character and sends the whole set to the game's
 * side whenever one part of it changes. Most setters check their input, turn it into its stored
 * form and pass a small functor to Change, which refuses the call unless the full range is ready,
 * then edits and pushes character by character. Initialise must run with a world before the
 * setters can succeed, because it makes the characters. CommitToPlayer ends the session by copying
 * character 0's record to the player and undoing the start's global settings. The stored looks are
 * what the getters answer from; nothing is read back from the characters.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreview.h"

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreviewRules.h"

namespace FeCharaMakingPreviewDetail {

// The sizes of the main preview's and the candidates' two heaps.
constexpr zk_int32 kMainHeapSize = 512;
constexpr zk_int32 kCandidateHeapSize = 128;
constexpr zk_int32 kMainKind = 0;
constexpr zk_int32 kCandidateKind = 1;
// The character the set never makes.
constexpr zk_int32 kUnusedCharacter = 1;

// Assigning a fresh record zeroes the 162 bytes and the 16-bit tail together.
void ClearRecord(FeCharaMakingFaceData& record) { record = FeCharaMakingFaceData(); }

// Builds the word from single bytes, lowest first, so neither the row's alignment nor the
// machine's byte order matters: 10 27 00 00 in hex gives 10000. A word that would run past the
// row's end reads as 0, which MakeEquipRecord then treats as no item.
zk_int32 ReadRowWord(const zk_uint8* row, zk_size_t rowSize, zk_size_t offset) {
    if (row == nullptr || offset + 4 > rowSize) return 0;
    return static_cast<zk_int32>(static_cast<zk_uint32>(row[offset]) | static_cast<zk_uint32>(row[offset + 1]) << 8 |
                                 static_cast<zk_uint32>(row[offset + 2]) << 16 |
                                 static_cast<zk_uint32>(row[offset + 3]) << 24);
}

}  // namespace FeCharaMakingPreviewDetail

// Covers a session that ends without CommitToPlayer, which leaves each handle empty and so nothing
// to destroy here. The set does not own the world but calls it at this point, so the world must
// outlive the set or be detached first with SetWorld(nullptr).
FeCharaMakingPreview::~FeCharaMakingPreview() {
    if (m_world == nullptr) return;
    for (ChrHandle& handle : m_handles) {
        if (handle.IsSet()) m_world->DestroyCharacter(handle);
        handle = ChrHandle();
    }
}

bool FeCharaMakingPreview::Range(zk_int32 target, zk_int32& first, zk_int32& end) const {
    return FeCharaMakingPreviewRules::TargetRange(target, first, end);
}

// The gate for every change. For target -1 it passes over character 1 and asks about 2-7, so one
// candidate still loading makes the whole range not ready. A single target 1 is not skipped: its
// handle is never filled, so the existence test fails. A true answer also proves that m_world is
// not null, which callers rely on.
bool FeCharaMakingPreview::RangeReady(zk_int32 target) const {
    zk_int32 first = 0;
    zk_int32 end = 0;
    if (!Range(target, first, end) || m_world == nullptr) return false;
    const bool single = end - first == 1;
    for (zk_int32 i = first; i < end; ++i) {
        if (!single && i == FeCharaMakingPreviewDetail::kUnusedCharacter) continue;
        if (!m_world->Exists(m_handles[i]) || !m_world->IsLoaded(m_handles[i])) return false;
    }
    return true;
}

// The shared path of the setters: all of the range is checked before the first edit, so a refused
// call leaves no character half changed. The functor gets the character's number and its stored
// looks, and the push follows at once, so it need not send the looks itself. Defined here rather
// than in the header, the template can be used in this source file alone.
template <class F>
bool FeCharaMakingPreview::Change(zk_int32 target, F&& apply) {
    if (!RangeReady(target)) return false;
    zk_int32 first = 0;
    zk_int32 end = 0;
    Range(target, first, end);
    const bool single = end - first == 1;
    for (zk_int32 i = first; i < end; ++i) {
        // Must skip the same character as RangeReady does; otherwise the loop would change and
        // push one that was never checked.
        if (!single && i == FeCharaMakingPreviewDetail::kUnusedCharacter) continue;
        apply(i, m_looks[i]);
        Push(i);
    }
    return true;
}

// Sends the complete looks, not just the changed part, so the stored copy has to be right in every
// field before this runs. It does not test readiness; Change and ResetCandidates do their own
// checks first.
void FeCharaMakingPreview::Push(zk_int32 character) {
    if (m_world != nullptr) m_world->ApplyLooks(m_handles[character], m_looks[character]);
}

// Returns a reference, so an out-of-range number needs an object that outlives the call: the
// static empty handle.
const ChrHandle& FeCharaMakingPreview::GetHandle(zk_int32 character) const {
    static const ChrHandle kNone;
    return character >= 0 && character < kCharacterCount ? m_handles[character] : kNone;
}

const FeCharaMakingLooks* FeCharaMakingPreview::GetLooks(zk_int32 character) const {
    return character >= 0 && character < kCharacterCount ? &m_looks[character] : nullptr;
}

// ---- Start and finish ---------------------------------------------------------------------------

void FeCharaMakingPreview::Initialise() {
    using namespace FeCharaMakingPreviewDetail;
    if (m_world == nullptr) return;
    m_world->SetFaceGenMode(2);
    const zk_uint32 previous =
        m_world->SetMapOverride(FeCharaMakingPreviewRules::kPreviewMapId, FeCharaMakingPreviewRules::kPreviewMapMode);
    // A second start would otherwise take the preview map itself as the one to restore.
    if (!m_started) m_previousMapOverride = previous;
    m_started = true;
    m_world->SetPlayerApplied(false);
    // Taken afresh at each start. These 97 values are what ResetCharacter goes back to and what
    // ReadPlayerParams answers without a world.
    m_world->ReadPlayerValues(m_keptValues);
    m_world->ClearPlayerEquipment();
    // On a second start a main character that still exists keeps its handle and its edited looks;
    // the player's values and record are copied in just when a new one is made.
    if (!m_world->Exists(m_handles[0])) {
        m_handles[0] = m_world->CreateCharacter(kMainKind, kMainHeapSize, kMainHeapSize);
        m_looks[0] = FeCharaMakingLooks();
        // Fills values 0-96; the four colour values, 97-100, stay at the 0 that the fresh looks
        // gave them.
        for (zk_int32 v = 0; v < kFaceVectorSize; ++v) m_looks[0].values[v] = m_keptValues[v];
        ReadPlayerFaceData(m_looks[0].faceData);
    }
    for (zk_int32 i = 2; i < kCharacterCount; ++i) {
        if (m_world->Exists(m_handles[i])) continue;
        m_handles[i] = m_world->CreateCharacter(kCandidateKind, kCandidateHeapSize, kCandidateHeapSize);
        m_looks[i] = FeCharaMakingLooks();
        m_world->SetModelParameter(m_handles[i], 2, 0);
    }
    // Runs for surviving candidates as well as new ones, so each start shows them with an empty
    // face record.
    ResetCandidates();
}

// Needs a start before it and clears m_started at the end, so a second call does nothing. The
// player's applied flag and the face generation mode set by Initialise are switched back here,
// after the record is written.
void FeCharaMakingPreview::CommitToPlayer() {
    if (m_world == nullptr || !m_started) return;
    // Read before the characters go: the appearance lives on character 0.
    FeCharaMakingFaceData record;
    ReadCharacterFaceData(0, record);
    for (ChrHandle& handle : m_handles) {
        m_world->DestroyCharacter(handle);
        handle = ChrHandle();
    }
    // Marks the local copy, so the flag does not enter m_looks[0]. The other bits of the byte
    // survive: 0x01 becomes 0x81.
    record.bytes[0] = static_cast<zk_uint8>(record.bytes[0] | FeCharaMakingFaceData::kCommittedFlag);
    m_world->WritePlayerFaceData(record);
    m_world->SetPlayerApplied(true);
    m_world->SetFaceGenMode(1);
    m_world->RestoreMapOverride(m_previousMapOverride);
    m_started = false;
}

// Clears just the face record; values, hair, parts and equipment stay in the stored looks.
// Character 1's record is cleared too, but its empty handle ends the step there.
void FeCharaMakingPreview::ResetCandidates() {
    for (zk_int32 i = 1; i < kCharacterCount; ++i) {
        FeCharaMakingPreviewDetail::ClearRecord(m_looks[i].faceData);
        if (m_world == nullptr || !m_handles[i].IsSet()) continue;
        Push(i);
        // With the loaded byte cleared, RangeReady refuses this candidate, and any range that
        // holds it, until the model reports loaded again.
        m_world->ClearLoaded(m_handles[i]);
    }
}

// ---- Readiness ------------------------------------------------------------------------------------

bool FeCharaMakingPreview::IsCharacterReady(zk_int32 target) const { return RangeReady(target); }

// Not a plain question: each call clears the loaded bytes of 1-7, even when the answer is false.
// Setters aimed at the candidates are therefore refused after it until their models load again.
bool FeCharaMakingPreview::IsReadyToFinish() {
    if (m_world == nullptr) return false;
    for (zk_int32 i = 1; i < kCharacterCount; ++i) m_world->ClearLoaded(m_handles[i]);
    if (m_world->IsFaceGenWorking()) return false;
    // A main character that could not be made has no face to wait for: waiting for it would hold
    // the finish for ever.
    return !m_world->Exists(m_handles[0]) || m_world->IsFaceBuilt(m_handles[0]);
}

// ---- Values -----------------------------------------------------------------------------------------

zk_float32 FeCharaMakingPreview::GetParam(zk_int32 target, zk_int32 index) const {
    // Takes one character, not a range, so -1 and -2 answer 0 as well. As 0 is also a valid value,
    // the result alone cannot show whether the character exists.
    if (target < 0 || target >= kCharacterCount || index < 0 || index >= kParamCount) return 0.0f;
    if (m_world == nullptr || !m_world->Exists(m_handles[target])) return 0.0f;
    return m_looks[target].values[index];
}

bool FeCharaMakingPreview::SetParam(zk_int32 target, zk_int32 index, zk_float32 value) {
    if (index < 0 || index >= kParamCount) return false;
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) { looks.values[index] = value; });
}

// The array must hold at least 97 floats, and its values go unchanged to each character of the
// range.
bool FeCharaMakingPreview::SetParams(zk_int32 target, const zk_float32* values) {
    if (values == nullptr) return false;
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) {
        for (zk_int32 i = 0; i < kFaceVectorSize; ++i) looks.values[i] = values[i];
    });
}

void FeCharaMakingPreview::ReadPlayerParams(zk_float32* values) const {
    if (values == nullptr) return;
    // The world fills an array of exactly 97 by reference, which a bare pointer cannot bind to,
    // hence the local copy. The caller's buffer needs room for 97 floats.
    zk_float32 player[kFaceVectorSize] = {};
    if (m_world != nullptr) {
        m_world->ReadPlayerValues(player);
    } else {
        for (zk_int32 i = 0; i < kFaceVectorSize; ++i) player[i] = m_keptValues[i];
    }
    for (zk_int32 i = 0; i < kFaceVectorSize; ++i) values[i] = player[i];
}

bool FeCharaMakingPreview::GetParamRange(zk_int32 index, FeCharaMakingParamRange& range) const {
    if (index < 0 || index >= kParamCount || m_world == nullptr) return false;
    return m_world->FindParamRange(index, range);
}

// ---- Appearance choices ---------------------------------------------------------------------------

bool FeCharaMakingPreview::SetVisibleFlag(zk_int32 target, zk_uint8 flag) {
    const bool changed = Change(target, [&](zk_int32, FeCharaMakingLooks& looks) { looks.flag = flag; });
    zk_int32 first = 0;
    zk_int32 end = 0;
    // Asks for the rebuild when the range begins at the main character, as for targets 0 and -2; a
    // change to candidates alone does not.
    if (changed && Range(target, first, end) && first == 0) m_world->RequestFaceRebuild();
    return changed;
}

bool FeCharaMakingPreview::SetBodyMode(zk_int32 target, zk_int32 mode) {
    const zk_int32 stored = FeCharaMakingPreviewRules::BodyMode(mode);
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) { looks.bodyMode = stored; });
}

// The preset is looked up once, before any edit, so an unknown id changes nothing. Copies the 162
// bytes only: the record's tail and the separate flag field keep their values.
bool FeCharaMakingPreview::ApplyFacePreset(zk_int32 target, zk_int32 presetId) {
    FeCharaMakingFaceData preset;
    if (m_world == nullptr || !RangeReady(target) || !m_world->FindFacePreset(presetId, preset)) return false;
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) {
        for (zk_int32 i = 0; i < FeCharaMakingFaceData::kSize; ++i) looks.faceData.bytes[i] = preset.bytes[i];
    });
}

bool FeCharaMakingPreview::SetHairStyle(zk_int32 target, zk_int32 value) {
    if (value < 0 || value > 9) return false;
    // The main character's flag byte decides the stored form for every character of the range.
    const zk_int32 stored = FeCharaMakingPreviewRules::StoredHair(value, m_looks[0].flag != 0);
    // The full stored value goes in the hair field, its low seven bits in the record, whose top
    // bit is kept: byte 0x83 with stored value 5 becomes 0x85.
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) {
        looks.hair = stored;
        looks.faceData.bytes[FeCharaMakingFaceData::kHairAt] =
            static_cast<zk_uint8>((looks.faceData.bytes[FeCharaMakingFaceData::kHairAt] & 0x80) | (stored & 0x7F));
    });
}

bool FeCharaMakingPreview::SetEyebrowStyle(zk_int32 target, zk_int32 value) {
    if (value < 0 || value > 9) return false;
    const zk_int32 stored = FeCharaMakingPreviewRules::StoredPartOne(value);
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) {
        looks.partOne = stored;
        looks.faceData.bytes[FeCharaMakingFaceData::kPartOneAt] = static_cast<zk_uint8>(stored);
    });
}

bool FeCharaMakingPreview::SetWhiskerStyle(zk_int32 target, zk_int32 value) {
    if (value < 0 || value > 6) return false;
    const zk_int32 stored = FeCharaMakingPreviewRules::StoredPartTwo(value);
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) {
        looks.partTwo = stored;
        zk_uint8& look = looks.faceData.bytes[FeCharaMakingFaceData::kLookAt];
        // Replaces the low four bits and keeps the high four, part of which SetBodyVariant writes:
        // 0x35 with stored value 2 becomes 0x32.
        look = static_cast<zk_uint8>((look & 0xF0) | (stored & 0x0F));
    });
}

bool FeCharaMakingPreview::SetTattoo(zk_int32 target, zk_int32 value) {
    const zk_int32 stored = FeCharaMakingPreviewRules::StoredPartThree(value);
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) {
        looks.partThree = stored;
        looks.faceData.bytes[FeCharaMakingFaceData::kPartThreeAt] = static_cast<zk_uint8>(stored);
    });
}

bool FeCharaMakingPreview::SetSex(zk_int32 target, bool female) {
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) {
        looks.faceData.bytes[FeCharaMakingFaceData::kSexAt] = female ? 1 : 0;
    });
}

// Reads the main character's stored record, so it works without a world and ignores what the
// candidates were given.
zk_int32 FeCharaMakingPreview::GetSex() const {
    return m_looks[0].faceData.bytes[FeCharaMakingFaceData::kSexAt] != 0 ? 1 : 0;
}

bool FeCharaMakingPreview::SetBodyScale(zk_int32 target, zk_int32 value) {
    if (value < 0 || value > 255) return false;
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) {
        looks.faceData.bytes[FeCharaMakingFaceData::kBodyScaleAt] = static_cast<zk_uint8>(value);
    });
}

bool FeCharaMakingPreview::SetBodyVariant(zk_int32 target, zk_int32 value) {
    if (value < 0 || value > 7) return false;
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) {
        zk_uint8& look = looks.faceData.bytes[FeCharaMakingFaceData::kLookAt];
        // The limit of 7 keeps the shifted value in bits 4-6, so the top bit and SetWhiskerStyle's
        // low four bits survive: 0x92 with value 3 becomes 0xB2.
        look = static_cast<zk_uint8>((look & 0x8F) | (value << 4));
    });
}

bool FeCharaMakingPreview::ApplyAppearanceRecord(zk_int32 target, const FeCharaMakingFaceData& record) {
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) {
        looks.flag = record.bytes[0];
        // Special value 0 stays as it was: the looks go to the character whole, so it is given
        // again over the new record.
        looks.faceData = record;
    });
}

// Takes a single character, and leaves the caller's record untouched when it answers false.
bool FeCharaMakingPreview::ReadCharacterFaceData(zk_int32 target, FeCharaMakingFaceData& record) const {
    if (target < 0 || target >= kCharacterCount || m_world == nullptr || !m_world->Exists(m_handles[target]))
        return false;
    record = m_looks[target].faceData;
    return true;
}

bool FeCharaMakingPreview::ReadPlayerFaceData(FeCharaMakingFaceData& record) const {
    return m_world != nullptr && m_world->ReadPlayerFaceData(record);
}

bool FeCharaMakingPreview::ResetCharacter(zk_int32 target) {
    if (!RangeReady(target)) return false;
    FeCharaMakingLooks& main = m_looks[0];
    for (zk_int32 i = 0; i < kFaceVectorSize; ++i) main.values[i] = m_keptValues[i];
    // Clearing the flag also alters later SetHairStyle calls, which pass it to the rule that picks
    // the stored hair.
    main.flag = 0;
    main.bodyMode = 1;
    FeCharaMakingPreviewDetail::ClearRecord(main.faceData);
    m_world->SetModelParameter(m_handles[0], 2, 0);
    // The functor is empty because the edits are already made; Change is called for its push.
    return Change(target, [](zk_int32, FeCharaMakingLooks&) {});
}

// ---- Equipment --------------------------------------------------------------------------------------

FeCharaMakingEquipAppearance FeCharaMakingPreview::MakeEquipRecord(
    const zk_int32 (&itemIds)[FeCharaMakingEquipAppearance::kCount]) const {
    FeCharaMakingEquipAppearance record;
    if (m_world == nullptr) return record;
    // Ids of 0 or below give -1 without asking the world, so an empty item slot and a word missing
    // from a short row both end as none.
    auto lookUp = [&](zk_int32 item, bool weapon) { return item > 0 ? m_world->FindItemParamId(item, weapon) : -1; };
    record.models[0] = lookUp(itemIds[4], true);
    record.models[1] = lookUp(itemIds[5], true);
    // Weapons come last among the items but first in the record: item 0 lands in models[2], which
    // ApplyEquipAppearance puts in slot 6.
    for (zk_int32 i = 0; i < 4; ++i) record.models[FeCharaMakingEquipAppearance::kWeaponCount + i] = lookUp(itemIds[i], false);
    return record;
}

// A short row loses just the items beyond its end: with 170 bytes the word at 164 still fits,
// while those at 168 and 172 read as 0 and become none.
FeCharaMakingEquipAppearance FeCharaMakingPreview::MakeEquipAppearance(const zk_uint8* row, zk_size_t rowSize) const {
    using FeCharaMakingPreviewDetail::ReadRowWord;
    if (row == nullptr) return FeCharaMakingEquipAppearance();
    // The four armour pieces, then the right and the left weapon.
    const zk_int32 items[FeCharaMakingEquipAppearance::kCount] = {
        ReadRowWord(row, rowSize, 160), ReadRowWord(row, rowSize, 164), ReadRowWord(row, rowSize, 168),
        ReadRowWord(row, rowSize, 172), ReadRowWord(row, rowSize, 148), ReadRowWord(row, rowSize, 136)};
    return MakeEquipRecord(items);
}

bool FeCharaMakingPreview::ApplyEquipAppearance(const FeCharaMakingEquipAppearance& appearance) {
    return Change(0, [&](zk_int32 character, FeCharaMakingLooks& looks) {
        looks.equipment[0] = appearance.models[0];
        looks.equipment[1] = appearance.models[1];
        // Slots 2-5 have no place in the record, so they are emptied rather than left with earlier
        // equipment.
        for (zk_int32 slot = 2; slot < 6; ++slot) looks.equipment[slot] = -1;
        for (zk_int32 i = 0; i < 4; ++i) looks.equipment[6 + i] = appearance.models[FeCharaMakingEquipAppearance::kWeaponCount + i];
        // Each slot is sent separately, -1 included, before Change pushes the looks that hold the
        // same ids.
        for (zk_int32 slot = 0; slot < FeCharaMakingLooks::kEquipSlotCount; ++slot)
            m_world->SetEquipment(m_handles[character], slot, looks.equipment[slot]);
    });
}

// ---- View -------------------------------------------------------------------------------------------

void FeCharaMakingPreview::SetViewMode(zk_int32 mode, zk_float32 blendSeconds) {
    if (m_world != nullptr) m_world->SetViewMode(mode, blendSeconds);
}

bool FeCharaMakingPreview::SetPreviewFlag(zk_int32 target, zk_int32 flag) {
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) { looks.previewFlag = flag; });
}

bool FeCharaMakingPreview::SetYaw(zk_int32 target, zk_float32 yaw) {
    return Change(target, [&](zk_int32, FeCharaMakingLooks& looks) { looks.yaw = yaw; });
}

// Checks the number but not readiness, so the handle passed on may be empty; callers must be ready
// for a null texture.
void* FeCharaMakingPreview::GetPreviewTexture(zk_int32 target) const {
    if (target < 0 || target >= kCharacterCount || m_world == nullptr) return nullptr;
    return m_world->GetPreviewTexture(m_handles[target]);
}
