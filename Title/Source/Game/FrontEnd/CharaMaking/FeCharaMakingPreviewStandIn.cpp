/*
 * Keeps eight character records in memory and answers edit calls from them, with nothing spawned
 * or drawn. Setters that take a target go through ForTargets, which turns the number into one or
 * several records, while the getters use GetCharacter and so answer for a single character. The
 * player's face vector and face record are held apart from the characters: Initialise copies the
 * vector into character 0, and no method defined here writes back to either.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreviewStandIn.h"


template <class F>
void FeCharaMakingPreview::ForTargets(zk_int32 target, F&& apply) {
    // The two group targets are handled ahead of GetCharacter because it gives null for negative
    // numbers. A target such as -3 or 8 falls through to it, gets null, and apply is not called.
    if (target == kAll) {
        for (Character& character : m_characters) apply(character);
    } else if (target == kAllButMain) {
        for (zk_int32 i = 1; i < kCharacterCount; ++i) apply(m_characters[i]);
    } else if (Character* character = GetCharacter(target)) {
        apply(*character);
    }
}

FeCharaMakingPreview::Character* FeCharaMakingPreview::GetCharacter(zk_int32 index) {
    return index >= 0 && index < kCharacterCount ? &m_characters[index] : nullptr;
}

const FeCharaMakingPreview::Character* FeCharaMakingPreview::GetCharacter(zk_int32 index) const {
    return index >= 0 && index < kCharacterCount ? &m_characters[index] : nullptr;
}

// Copies indexes 0-96 only; 97-100 of character 0 keep what they held. The vector has to be filled
// through PlayerParams before this call, since later changes to it do not reach the character.
void FeCharaMakingPreview::Initialise() {
    m_initialised = true;
    // The main preview starts from the local player's face.
    for (zk_int32 i = 0; i < kFaceVectorSize; ++i) m_characters[0].params[i] = m_playerParams[i];
}

void FeCharaMakingPreview::ResetCandidates() {
    // Starts at 2, so characters 0 and 1 keep their flag and yaw. The parameters and appearance
    // choices of the candidates stay too.
    for (zk_int32 i = 2; i < kCharacterCount; ++i) {
        m_characters[i].previewFlag = 1;
        m_characters[i].yaw = 0.0f;
    }
}

// Zeroes all 101 parameters of the targeted characters, 97-100 included, but not their face
// record, choices, flag or yaw.
void FeCharaMakingPreview::ResetCharacter(zk_int32 target) {
    ForTargets(target, [](Character& character) {
        for (zk_float32& value : character.params) value = 0.0f;
    });
}

zk_float32 FeCharaMakingPreview::GetParam(zk_int32 target, zk_int32 index) const {
    const Character* character = GetCharacter(target);
    // A stored 0 looks the same as a missing character or index, and the group targets -1 and -2
    // also read 0.
    if (character == nullptr || index < 0 || index >= kParamCount) return 0.0f;
    return character->params[index];
}

void FeCharaMakingPreview::SetParam(zk_int32 target, zk_int32 index, zk_float32 value) {
    if (index < 0 || index >= kParamCount) return;
    ForTargets(target, [&](Character& character) { character.params[index] = value; });
}

// The caller must supply at least 97 floats, as the length is not passed; indexes 97-100 keep
// their values.
void FeCharaMakingPreview::SetParams(zk_int32 target, const zk_float32* values) {
    if (values == nullptr) return;
    ForTargets(target, [&](Character& character) {
        for (zk_int32 i = 0; i < kFaceVectorSize; ++i) character.params[i] = values[i];
    });
}

void FeCharaMakingPreview::ReadPlayerParams(zk_float32* values) const {
    if (values == nullptr) return;
    for (zk_int32 i = 0; i < kFaceVectorSize; ++i) values[i] = m_playerParams[i];
}

bool FeCharaMakingPreview::GetParamRange(zk_int32 index, FeCharaMakingParamRange& range) const {
    // On false the caller's range is left untouched, so it must not be read without checking the
    // result.
    if (index < 0 || index >= kParamCount || !m_rangePresent[index]) return false;
    range = m_ranges[index];
    return true;
}

void FeCharaMakingPreview::SetParamRange(zk_int32 index, const FeCharaMakingParamRange& range, bool present) {
    if (index < 0 || index >= kParamCount) return;
    // The row is stored even when present is false; GetParamRange then withholds it.
    m_ranges[index] = range;
    m_rangePresent[index] = present;
}

bool FeCharaMakingPreview::ReadPlayerFaceData(FeCharaMakingFaceData& record) const {
    if (!m_playerFaceAvailable) return false;
    record = m_playerFace;
    return true;
}

bool FeCharaMakingPreview::ReadCharacterFaceData(zk_int32 target, FeCharaMakingFaceData& record) const {
    const Character* character = GetCharacter(target);
    if (character == nullptr) return false;
    record = character->faceData;
    return true;
}

void FeCharaMakingPreview::CopyFaceData(zk_int32 target, const FeCharaMakingFaceData& record) {
    ForTargets(target, [&](Character& character) { character.faceData = record; });
}

void FeCharaMakingPreview::SetSex(zk_int32 target, bool female) {
    ForTargets(target, [&](Character& character) { character.sex = female; });
}

// Character 0 alone decides: SetSex(-1, true) changes characters 1-7 and leaves this answer as it
// was.
zk_int32 FeCharaMakingPreview::GetSex() const { return m_characters[0].sex ? 1 : 0; }

void FeCharaMakingPreview::ApplyRacePreset(zk_int32 target, zk_int32 value) {
    ForTargets(target, [&](Character& character) { character.racePreset = value; });
}
void FeCharaMakingPreview::SetHairStyle(zk_int32 target, zk_int32 value) {
    ForTargets(target, [&](Character& character) { character.hairStyle = value; });
}
void FeCharaMakingPreview::SetEyebrowStyle(zk_int32 target, zk_int32 value) {
    ForTargets(target, [&](Character& character) { character.eyebrowStyle = value; });
}
void FeCharaMakingPreview::SetWhiskerStyle(zk_int32 target, zk_int32 value) {
    ForTargets(target, [&](Character& character) { character.whiskerStyle = value; });
}
void FeCharaMakingPreview::SetBodyScale(zk_int32 target, zk_int32 value) {
    ForTargets(target, [&](Character& character) { character.bodyScale = value; });
}
void FeCharaMakingPreview::SetBodyVariant(zk_int32 target, zk_int32 value) {
    ForTargets(target, [&](Character& character) { character.bodyVariant = value; });
}
void FeCharaMakingPreview::SetTattoo(zk_int32 target, zk_int32 value) {
    ForTargets(target, [&](Character& character) { character.tattoo = value; });
}

FeCharaMakingEquipAppearance FeCharaMakingPreview::MakeEquipAppearance(const zk_uint8* row, zk_size_t rowSize) const {
    // The order is that of the models array, not of the row: models[0] comes from byte 148 and
    // models[1] from byte 136.
    static constexpr zk_size_t kItemOffsets[FeCharaMakingEquipAppearance::kCount] = {148, 136, 160, 164, 168, 172};
    FeCharaMakingEquipAppearance appearance;
    if (row == nullptr) return appearance;
    for (zk_int32 i = 0; i < FeCharaMakingEquipAppearance::kCount; ++i) {
        const zk_size_t offset = kItemOffsets[i];
        // An item whose four bytes do not all fit keeps the default -1. With rowSize 164, offset
        // 160 still passes (160 + 4 = 164), while 164, 168 and 172 are skipped.
        if (offset + 4 > rowSize) continue;
        // Assembled lowest byte first, so the row needs no alignment and the host's byte order
        // does not matter: 0x10, 0x27, 0, 0 give 10000.
        const zk_int32 item = static_cast<zk_int32>(static_cast<zk_uint32>(row[offset]) |
                                                    static_cast<zk_uint32>(row[offset + 1]) << 8 |
                                                    static_cast<zk_uint32>(row[offset + 2]) << 16 |
                                                    static_cast<zk_uint32>(row[offset + 3]) << 24);
        appearance.models[i] = item > 0 ? item : -1;
    }
    return appearance;
}

void FeCharaMakingPreview::ApplyEquipAppearance(const FeCharaMakingEquipAppearance& appearance) {
    m_characters[0].equipment = appearance;
}

void FeCharaMakingPreview::SetViewMode(zk_int32 mode, zk_float32 blendSeconds) {
    m_viewMode = mode;
    m_viewBlend = blendSeconds;
}

void FeCharaMakingPreview::SetPreviewFlag(zk_int32 target, zk_int32 flag) {
    ForTargets(target, [&](Character& character) { character.previewFlag = flag; });
}

void FeCharaMakingPreview::SetYaw(zk_int32 target, zk_float32 yaw) {
    ForTargets(target, [&](Character& character) { character.yaw = yaw; });
}

bool FeCharaMakingPreview::IsCharacterReady(zk_int32 target) const {
    const Character* character = GetCharacter(target);
    return character != nullptr && character->ready;
}

bool FeCharaMakingPreview::IsReadyToFinish() const { return m_readyToFinish; }

void* FeCharaMakingPreview::GetPreviewTexture(zk_int32 target) const {
    const Character* character = GetCharacter(target);
    return character != nullptr ? character->image : nullptr;
}

// Nothing is copied to the player's vector or record; only the count moves, and GetCommitCount
// reads it back.
void FeCharaMakingPreview::CommitToPlayer() { ++m_commits; }
