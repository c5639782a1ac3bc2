/*
 * Owns a character's cloth model and the wind reactor attached to it, and works out the 64-bit
 * collision mask the cloth is set up with. Initialise gathers the mask from parameter rows, then
 * creates both objects from the character's allocator. Simulate and Finish forward the two halves
 * of a step, and like the setters they do nothing while no cloth exists. Row reads are checked
 * against the row's size, so a short row adds no bits.
 */
#include "Title/Source/Game/Character/Physics/ChrClothCtrl.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Routine/ChrBitMask.h"
#include "Title/Source/Game/Map/Wind/MapClothWindReactor.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/ClothModelCtrl.h"

namespace ChrClothCtrlDetail {

// The byte at the offset, or false when it lies outside the row.
bool ReadByte(const zk_uint8* row, zk_size_t size, zk_size_t offset, zk_uint8* out) {
    ZKUT::ZKSpanReader reader(row, size);
    reader.Seek(offset);
    const zk_uint8 value = reader.ReadU8();
    // Failure is tested after the read, because the reader records it instead of stopping. The
    // output is written only on success, so callers keep their own default.
    if (reader.HasFailed()) return false;
    *out = value;
    return true;
}

bool ReadInt32(const zk_uint8* row, zk_size_t size, zk_size_t offset, zk_int32* out) {
    ZKUT::ZKSpanReader reader(row, size);
    reader.Seek(offset);
    const zk_int32 value = reader.ReadI32LE();
    if (reader.HasFailed()) return false;
    *out = value;
    return true;
}

// The bit of a cloth byte: 255 names no group.
zk_uint64 ClothByteBit(zk_uint8 value) {
    return value == ChrClothCtrl::kNoGroup ? 0 : BitOfByteValue(value);
}

CharacterManager* GetCharacters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

// The weapon rows of the character manager's two weapon tables.
class ManagerWeaponRows : public ChrClothWeaponRows {
public:
    explicit ManagerWeaponRows(const CharacterManager* characters) : m_characters(characters) {}
    const zk_uint8* Find(zk_int32 weaponId, zk_size_t* size) const override {
        return static_cast<const zk_uint8*>(m_characters->GetChrEquipWeaponParam(weaponId, size));
    }

private:
    // Borrowed and dereferenced unchecked. CollisionMaskOf creates this object only after testing
    // the manager for null, and it lives just for that one call.
    const CharacterManager* m_characters;
};

}  // namespace ChrClothCtrlDetail

ChrClothCtrl::ChrClothCtrl(CharacterCtrlBase* character) : m_character(character) {}

ChrClothCtrl::~ChrClothCtrl() {
    Finalise();
}

zk_uint64 ChrClothCtrl::BuildCollisionMask(const ChrClothMaskRows& rows, const ChrClothWeaponRows* weapons) {
    using namespace ChrClothCtrlDetail;
    // Bit 0 is set before any row is read, so the mask is never zero. The steps below only add
    // bits, so their order does not affect the result.
    zk_uint64 mask = 1;
    if (rows.groupIndex >= 0 && rows.cullingRow != nullptr) {
        // Each group takes 8 bytes: index 2 covers bytes 16 to 23 and needs a row of at least 24.
        // The 64-bit product keeps a large index from wrapping past the size test.
        const zk_uint64 first = zk_uint64{8} * static_cast<zk_uint64>(rows.groupIndex);
        if (first + 8 <= rows.cullingSize) {
            zk_uint8 group[8];
            for (zk_size_t i = 0; i < 8; ++i) group[i] = rows.cullingRow[first + i];
            mask |= BuildBitMask(group);
        }
    }
    if (weapons != nullptr) {
        for (zk_int32 w = 0; w < kWeaponIdCount; ++w) {
            zk_int32 id = 0;
            // The ids are 4 bytes apart. An unreadable, zero or negative id means no weapon in
            // that place, and the next one is still tried.
            if (!ReadInt32(rows.characterRow, rows.characterSize, kWeaponIdOffset + 4 * w, &id) || id <= 0)
                continue;
            // Starts at 0 so that a lookup that sets no size leaves no readable byte.
            zk_size_t size = 0;
            const zk_uint8* row = weapons->Find(id, &size);
            for (zk_size_t b = 0; b < 2; ++b) {
                zk_uint8 value = 0;
                if (ReadByte(row, size, kWeaponClothByteOffset + b, &value)) mask |= ClothByteBit(value);
            }
        }
    }
    for (zk_int32 b = 0; b < kClothByteCount; ++b) {
        zk_uint8 value = 0;
        if (ReadByte(rows.characterRow, rows.characterSize, kClothByteOffset + b, &value))
            mask |= ClothByteBit(value);
    }
    return mask;
}

bool ChrClothCtrl::IsStiff(const ChrClothMaskRows& rows) {
    zk_uint8 value = 0;
    return ChrClothCtrlDetail::ReadByte(rows.characterRow, rows.characterSize, kStiffByteOffset, &value) &&
           value != 0;
}

zk_uint64 ChrClothCtrl::CollisionMaskOf(const CharacterCtrlBase* character, zk_int32 groupIndex) {
    using namespace ChrClothCtrlDetail;
    ChrClothMaskRows rows;
    if (character == nullptr) return BuildCollisionMask(rows, nullptr);
    rows.groupIndex = groupIndex;
    // The character row's readers all rely on its checked size.
    rows.characterRow = static_cast<const zk_uint8*>(character->GetMainRow());
    rows.characterSize =
        rows.characterRow != nullptr ? GetChrParamRequiredRowSize(ChrParamSlot::ChrParam) : 0;
    const CharacterManager* characters = GetCharacters();
    // A negative group index skips the culling lookup, and BuildCollisionMask tests the index
    // again before it uses the row.
    if (characters != nullptr && groupIndex >= 0) {
        const void* culling = characters->GetEnemyCullingParam(character->GetParamId());
        rows.cullingRow = static_cast<const zk_uint8*>(culling);
        rows.cullingSize = characters->GetParamTable(ChrParamSlot::EnemyCullingParam).BytesFrom(culling);
    }
    // Without a manager no weapon row can be found, so only bit 0 and the character row's own
    // cloth bytes count.
    if (characters == nullptr) return BuildCollisionMask(rows, nullptr);
    const ManagerWeaponRows weapons(characters);
    return BuildCollisionMask(rows, &weapons);
}

bool ChrClothCtrl::Initialise(AppFlverModelCtrl* model, HavokClothData* clothData,
                              PXClothModelMappingData* clothSetupData, zk_int32 groupIndex) {
    // Releases what an earlier call created, so initialising twice does not leak the old cloth and
    // reactor.
    Finalise();
    m_model = model;
    m_mask = CollisionMaskOf(m_character, groupIndex);
    ChrClothMaskRows rows;
    rows.characterRow = static_cast<const zk_uint8*>(m_character->GetMainRow());
    rows.characterSize =
        rows.characterRow != nullptr ? GetChrParamRequiredRowSize(ChrParamSlot::ChrParam) : 0;

    // From the row lookup above onwards m_character must not be null, although CollisionMaskOf and
    // Finalise accept null. Finalise returns both objects to this same allocator.
    ZKKR::ZKAllocator* heap = m_character->GetAllocator();
    m_cloth = new (heap) ClothModelCtrl(heap);
    // The mask is passed as two 32-bit words, low half first: bit 40 arrives as bit 8 of the
    // second word.
    m_cloth->Setup(model, clothData, clothSetupData, static_cast<zk_uint32>(m_mask),
                   static_cast<zk_uint32>(m_mask >> 32));
    if (IsStiff(rows)) {
        const zk_uint8 flags = m_cloth->GetFlags();
        // The first argument repeats the state already in the flags, so a stiff character changes
        // only the second.
        m_cloth->RequestRegistration((flags & ClothModelCtrl::kListBit3) != 0, true);
    }
    m_windReactor = new (heap) MapClothWindReactor();
    m_windReactor->Attach(m_cloth);
    return true;
}

void ChrClothCtrl::Simulate(zk_float32 stepTime) {
    if (m_cloth != nullptr) m_cloth->PrepareStep(stepTime);
}

void ChrClothCtrl::Finish(zk_float32 stepTime) {
    if (m_cloth != nullptr) m_cloth->FinishStep(stepTime);
}

void ChrClothCtrl::SetEnabled(bool enabled) {
    if (m_cloth != nullptr) m_cloth->SetEnabled(enabled);
}

void ChrClothCtrl::SetSkip(bool skip) {
    if (m_cloth != nullptr) m_cloth->SetHidden(skip);
}

void ChrClothCtrl::SetWind(zk_uint16 first, zk_uint16 second) {
    if (m_windReactor != nullptr) m_windReactor->SetWind(first, second);
}

void ChrClothCtrl::Finalise() {
    ZKKR::ZKAllocator* heap = m_character != nullptr ? m_character->GetAllocator() : nullptr;
    // The reactor goes first because it was attached to the cloth and must not outlive it.
    // Clearing both pointers turns later step and wind calls into no-ops and lets the destructor
    // run this again after an explicit call.
    ZKKR::DeleteObject(m_windReactor, heap);
    m_windReactor = nullptr;
    ZKKR::DeleteObject(m_cloth, heap);
    m_cloth = nullptr;
}
