// The character manager's creators: the kind, class, heap, slot, type, team and debug name of every
// character it builds from a request, its initialisation and registration, and the clean-up that
// leaves nothing behind when a step fails.
#include <cstdio>
#include <cstring>

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/CharacterManager.h"
#include "Title/Source/Game/Character/CharacterOperatorStandIns.h"
#include "Title/Source/Game/Character/CharacterResourceList.h"
#include "Title/Source/Game/Character/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/ChrCreateRequests.h"
#include "Title/Source/Game/Character/ChrHeapSet.h"
#include "Title/Source/Game/Character/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/ChrStatusRecord.h"
#include "Title/Source/Game/Character/ChrType.h"
#include "Title/Source/Game/World/GameManager.h"

namespace CharacterManagerCreate {

// Highest id the creators accept. It has six digits, the width to which the padded name formats
// fill the id.
constexpr zk_int32 kLastCharacterId = 999999;
constexpr zk_int32 kPlayerBody = 100;
// Where the creators read the character row: the body value, the value that follows the body
// data, the kind and the status index (32-bit each) and the class byte.
constexpr zk_size_t kBodyValueAt = 8;
constexpr zk_size_t kAfterBodyValueAt = 12;
constexpr zk_size_t kKindAt = 16;
constexpr zk_size_t kStatusIndexAt = 20;
constexpr zk_size_t kClassByteAt = 72;

constexpr zk_int32 kKindDummy = 0;
constexpr zk_int32 kKindBoss = 3;
constexpr zk_int32 kKindNpc = 4;
constexpr zk_int32 kRoundCap = 8;
// Index into the status record's requestCounters that CreateNetPreview raises by one on each
// preview it builds.
constexpr zk_int32 kNetPreviewCounter = 74;

// Copies the bytes instead of casting the pointer, so a row needs no particular alignment. Neither
// the row nor the offset is checked: the row must be non-null and at least offset + 4 bytes long.
zk_int32 RowValue(const void* row, zk_size_t offset) {
    zk_int32 value = 0;
    std::memcpy(&value, static_cast<const zk_uint8*>(row) + offset, sizeof(value));
    return value;
}

bool IsPlayerBodied(const void* row) {
    return RowValue(row, kBodyValueAt) == kPlayerBody;
}

// A null row counts as no phantom, so the result of a table lookup can be passed in without a test
// of its own.
bool IsPhantomRow(const zk_uint8* phantom) {
    return phantom != nullptr && phantom[ChrPhantomTypeTable::kPhantomFlagByte] != 0;
}

// False when the game manager or its net manager is absent, which makes KindOf fall back to types
// 7 and 10.
bool IsLocalPlayerOnline() {
    GameManager* game = GetGameManager();
    const NetBasicManager* online = game != nullptr ? game->GetNetBasicManager() : nullptr;
    return online != nullptr && online->IsLocalPlayerOnline();
}

// The debug name: the ASCII format with the id, widened.
void SetName(ChrInitInfo& info, const char* format, zk_int32 id) {
    // The longest format used here, NetworkPlayer_ with six digits, takes 20 characters and the
    // terminator. The player path formats its id before the range check, and even a ten-digit
    // number still fits.
    char text[64];
    std::snprintf(text, sizeof(text), format, id);
    info.name.clear();
    for (const char* at = text; *at != 0; ++at) info.name.push_back(static_cast<zk_wchar>(*at));
}

// What CreateCharacter makes of a row: the name format, the type, and whether it gets an
// equipment assembly. Tested in the order of the kinds.
struct CharacterKind {
    const char* nameFormat;
    zk_int8 chrType;
    bool assembly;
};

// The order of the tests decides. For a player body the phantom row wins over the kind, so body
// 100 with kind 4 is type 5 with a phantom row and 7 or 8 without one. For other bodies dummy and
// boss come before the phantom test, so kind 3 stays type 15 even with a phantom row, while kind 4
// becomes type 12. The row must not be null.
CharacterKind KindOf(const void* row, const zk_uint8* phantom) {
    const zk_int32 kind = RowValue(row, kKindAt);
    if (IsPlayerBodied(row)) {
        if (IsPhantomRow(phantom)) return {"NpcPhantom_c%06d", 5, true};
        if (kind == kKindNpc) return {"Npc_c%06d", static_cast<zk_int8>(IsLocalPlayerOnline() ? 8 : 7), true};
        return {"c%06d", 6, true};
    }
    if (kind == kKindDummy) return {"Dummy_c%d", 9, true};
    if (kind == kKindBoss) return {"Boss_c%d", 15, false};
    if (IsPhantomRow(phantom)) return {"NpcPhantom_c%d", 12, true};
    if (kind == kKindNpc) return {"NPC_c%d", static_cast<zk_int8>(IsLocalPlayerOnline() ? 11 : 10), true};
    return {"c%d", 14, false};
}

// Turns a creator's handle into a pointer, or null when the handle has no character or, on
// request, when its type is outside the player class. The cast is not checked at run time; it
// holds because CreateAndRegister builds nothing but CharacterCtrl objects.
CharacterCtrl* Resolve(GameEntityHandle handle, bool playerBodiedOnly) {
    CharacterCtrlBase* base = handle.GetCharacter();
    if (base == nullptr) return nullptr;
    if (playerBodiedOnly && !ChrType::IsPlayerClass(base->GetChrType())) return nullptr;
    return static_cast<CharacterCtrl*>(base);
}

// The generate row: face byte 0, appearance value (16-bit) at 4, the no-generate byte 7, the
// forced byte 8, hair and colour values at 16, 20 and 24, the ten equipment ids from word 7 on.
// The status row: its flag byte 3 and appearance value (16-bit) at 4. The skin row: face byte 0,
// then three 32-bit values.
constexpr zk_size_t kGenerateAppearanceAt = 4;
constexpr zk_size_t kGenerateNoGenerateByte = 7;
constexpr zk_size_t kGenerateForcedByte = 8;
constexpr zk_size_t kGenerateHairAt = 16;
constexpr zk_size_t kGenerateEquipAt = 28;
constexpr zk_size_t kStatusFlagByte = 3;
constexpr zk_size_t kStatusAppearanceAt = 4;
constexpr zk_size_t kSkinValuesAt = 4;

constexpr zk_size_t kStatusLoadPercentAt = 20;

// The status row of a player-bodied row's status index (0 or more), or null.
const void* StatusRowOf(const CharacterManager& manager, const void* row) {
    const zk_int32 index = RowValue(row, kStatusIndexAt);
    // The conditional applies to the whole test, so a row with another body or a negative index
    // gives null without a table lookup.
    return IsPlayerBodied(row) && index >= 0 ? manager.GetNpcPlayerStatusParam(index) : nullptr;
}

// The value is signed: the bytes FF FF read as -1, which CreateEquipmentAssembly treats as a
// negative appearance value.
zk_int16 RowValue16(const void* row, zk_size_t offset) {
    zk_int16 value = 0;
    std::memcpy(&value, static_cast<const zk_uint8*>(row) + offset, sizeof(value));
    return value;
}

zk_uint8 RowByte(const void* row, zk_size_t offset) {
    return static_cast<const zk_uint8*>(row)[offset];
}

ChrHeapSet* HeapSet() {
    GameManager* game = GetGameManager();
    return game != nullptr ? game->GetPlayerHeapSet() : nullptr;
}

// A player-bodied row's status index (0 or more) puts its status and skin rows into the request.
void TakeStatusRows(const CharacterManager& manager, const void* row, ChrAsmCreateRequest& request) {
    const zk_int32 index = RowValue(row, kStatusIndexAt);
    // Returning here leaves the request's rows as they were. The same index is used for the status
    // and the skin table, and either lookup may still yield null, which CreateEquipmentAssembly
    // tests for.
    if (!IsPlayerBodied(row) || index < 0) return;
    request.statusRow = manager.GetNpcPlayerStatusParam(index);
    request.skinRow = manager.GetNpcPlayerSkinParam(index);
}

}  // namespace CharacterManagerCreate

// Returns a new assembly built on the given allocator, which the caller takes over, or null. Null
// means either that no assembly is called for or that a step failed; the caller cannot tell the
// two apart. Rows are ranked: a status row takes precedence over the generate row for the
// appearance value, and a skin row does so for face and colours.
ChrAsmCtrl* CharacterManager::CreateEquipmentAssembly(ZKKR::ZKAllocator* allocator,
                                                      ChrEquipHeapInterface* equipHeap,
                                                      CharacterCtrlBase* character,
                                                      const ChrAsmCreateRequest& request) const {
    using namespace CharacterManagerCreate;
    // May be null, for instance for an id without such a row, so each later read is guarded by a
    // null test or by generated, which implies a row.
    const void* generate = GetNPCGenerateParam(request.characterId);
    const void* status = request.statusRow;
    // A status row switches this off even when the generate row would allow it. The generate row's
    // ids then still reach the record, but the slot loop after Initialize is skipped.
    const bool generated =
        status == nullptr && generate != nullptr && RowByte(generate, kGenerateNoGenerateByte) == 0;
    const bool forced = request.usePlayerEquipment != 0 ||
                        (generate != nullptr && RowByte(generate, kGenerateForcedByte) != 0);
    // Passes for player equipment, for a generated row or for a row whose forced byte is set. A
    // status row by itself does not open this gate.
    if (request.usePlayerEquipment == 0 && !generated && !forced) return nullptr;
    if (allocator == nullptr) return nullptr;
    ChrAsmCtrl* assembly = NewGameObject<ChrAsmCtrl>(allocator, "ChrAsmCtrl");
    if (assembly == nullptr) return nullptr;

    ChrAsmCtrl::InitRecord record;
    record.character = character;
    record.equipHeap = equipHeap;
    // Chooses the source kind. A status row with flag byte 0 and appearance value 12 gives 3, with
    // value -1 gives 2, and with a non-zero flag byte gives 4 whatever the value. A generated row
    // follows the same pattern, with forced in place of the flag byte.
    if (status != nullptr) {
        record.appearanceValue = RowValue16(status, kStatusAppearanceAt);
        record.sourceKind = RowByte(status, kStatusFlagByte) != 0 ? 4 : (record.appearanceValue < 0 ? 2 : 3);
    } else if (generated) {
        record.appearanceValue = RowValue16(generate, kGenerateAppearanceAt);
        record.sourceKind = forced ? 4 : (record.appearanceValue < 0 ? 2 : 3);
    } else if (generate != nullptr) {
        // Reached when there is no status row and the generate row's no-generate byte is set, so
        // only forced let the call get this far. The appearance value keeps the record's default.
        record.sourceKind = 5;
    }
    record.copyMode = request.copyMode;
    record.highQuality = IsHighQuality();
    record.mediumQuality = IsMediumQuality();
    record.valueA = request.valueA;
    record.valueB = request.valueB;
    record.variant = request.valueA >= 1;
    // Face and colours come from one row as a whole, never mixed. The third colour value (i = 2)
    // is read at byte 12 of a skin row but at byte 24 of a generate row. With neither row the
    // record's defaults stay.
    if (request.skinRow != nullptr) {
        record.face = RowByte(request.skinRow, 0);
        for (zk_int32 i = 0; i < 3; ++i)
            record.hairAndColour[i] = RowValue(request.skinRow, kSkinValuesAt + 4 * i);
    } else if (generate != nullptr) {
        record.face = RowByte(generate, 0);
        for (zk_int32 i = 0; i < 3; ++i)
            record.hairAndColour[i] = RowValue(generate, kGenerateHairAt + 4 * i);
    }
    record.appearanceIndex = request.appearanceIndex;
    // Ten 32-bit ids starting at byte 28, so the last one (i = 9) occupies bytes 64 to 67. They
    // are copied whether or not generated is set.
    if (generate != nullptr)
        for (zk_int32 i = 0; i < 10; ++i) record.equipIds[i] = RowValue(generate, kGenerateEquipAt + 4 * i);
    // On failure the assembly goes back to the allocator it came from, so the caller has nothing
    // to release.
    if (!assembly->Initialize(record)) {
        DeleteGameObject(allocator, assembly);
        return nullptr;
    }
    // Only a generated row fills the slots, and only once Initialize has succeeded.
    // kEquipPositions translates the row's order into slot indices, so the i-th id need not land
    // in slot i.
    if (generated) {
        for (zk_int32 i = 0; i < 10; ++i) {
            ChrAsmCtrl::EquipSlot& slot = assembly->equipSlots[ChrAsmCtrl::kEquipPositions[i]];
            slot.itemId = record.equipIds[i];
            slot.initial = true;
        }
    }
    return assembly;
}

// Does nothing without a character, a status row or an attribute record. The row holds a
// percentage and the record a fraction: 75.0 becomes 0.75. The creators call it after
// registration, when the character is fully initialised.
void CharacterManager::ApplyNpcPlayerStatus(CharacterCtrl* character, const void* statusRow) {
    if (character == nullptr || statusRow == nullptr) return;
    ChrAttributeRecord* attributes = character->GetAttributeRecord();
    if (attributes == nullptr) return;
    zk_float32 percent = 0.0f;
    std::memcpy(&percent,
                static_cast<const zk_uint8*>(statusRow) + CharacterManagerCreate::kStatusLoadPercentAt,
                sizeof(percent));
    attributes->loadPosition = 0.0f;
    attributes->loadFraction = percent * 0.01f;
}

// The role is tested before the phantom row. An NPC role uses only the row's class byte: code 4
// gives 20, and code 0 with class value 2 gives 18. Any other role takes the row's team byte if it
// is a phantom row. Without one, plain and boss roles give 23 when flag is set, else 24 for class
// value 4 and 22 otherwise.
zk_uint8 CharacterManager::ComputeTeamType(zk_int32 classValue, zk_int8 chrType, zk_uint8 phantomType,
                                           bool flag) {
    const zk_uint8 role = ChrType::GetRole(chrType);
    const zk_uint8* phantom = GetChrPhantomTypeTable().FindRow(phantomType);
    if (role == kChrTypeRoleNpc) {
        const zk_uint8 code = phantom != nullptr ? phantom[ChrPhantomTypeTable::kClassByte] : 0;
        if (code == 2 || code == 3) return 19;
        if (code == 4 || code == 5) return 20;
        return classValue == 2 ? 18 : 17;
    }
    if (CharacterManagerCreate::IsPhantomRow(phantom)) return phantom[ChrPhantomTypeTable::kTeamByte];
    // Roles other than NPC, plain and boss have no team of their own here, so without a phantom
    // row they get 0.
    if (role != kChrTypeRolePlain && role != kChrTypeRoleBoss) return 0;
    if (flag) return 23;
    return classValue == 4 ? 24 : 22;
}

// The result is not simply the byte plus one: byte 1 gives 2, the value ComputeTeamType tests for
// the NPC role, and byte 2 gives 4, the value it tests for plain and boss roles. A null row and
// every other byte give 3.
zk_int32 CharacterManager::ClassFromRow(const void* row) {
    if (row == nullptr) return 3;
    switch (static_cast<const zk_uint8*>(row)[CharacterManagerCreate::kClassByteAt]) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            return 4;
        default:
            return 3;
    }
}

// Unlike ClassFromRow this reads the row without a null test, so the caller must have a row.
zk_int32 CharacterManager::GetRowKind(const void* row) {
    return CharacterManagerCreate::RowValue(row, CharacterManagerCreate::kKindAt);
}

// Drops the low six digits and keeps the next two: 12345678 gives 12 and 123456789 gives 23. Ids
// from 0 up to kLastCharacterId give 0.
zk_int32 CharacterManager::IdMillionsDigits(zk_int32 id) {
    return (id / 1000000) % 100;
}

// The one path by which all creators build a character. The order is fixed: slot, heap, character,
// operator, assembly, initialisation, registration. The assembly needs the character's pointer,
// and Initialize needs the assembly, which travels in info. The caller's info is modified on the
// way. Null is returned when any required step fails.
CharacterCtrl* CharacterManager::CreateAndRegister(zk_int32 id, bool playerSlot, ZKKR::ZKAllocator* heap,
                                                   ChrInitInfo& info, const ChrAsmCreateRequest* assembly,
                                                   ChrEquipHeapInterface* equipHeap) {
    using namespace CharacterManagerCreate;
    // CreatePlayerBodied passes its id on unchecked, so this test is needed although
    // CreateCharacter and CreateNetPreview have already made it.
    if (id < 0 || id > kLastCharacterId || GetChrParam(id) == nullptr) return nullptr;
    // The resource entry is only looked up, and a character is not built without one, so the id
    // must be in the resource list before a creator is called.
    CharacterResourceEntry* entry = m_resourceList != nullptr ? m_resourceList->FindEntry(id) : nullptr;
    if (entry == nullptr) return nullptr;
    const zk_uint32 slot = playerSlot ? FindFreePlayerSlot() : FindFreeSlot();
    // Each player slot has its own heap, so the slot must be known first and the heap argument is
    // ignored for player slots; CreatePlayerBodied passes null for that reason.
    if (playerSlot) heap = GetPlayerHeap(slot);
    if (heap == nullptr) return nullptr;
    CharacterCtrl* character =
        NewGameObject<CharacterCtrl>(heap, "CharacterCtrl", heap, entry, slot, m_serial);
    if (character == nullptr) return nullptr;
    // Until the kinds' own operators arrive every creation drives its character with the null
    // operator.
    if (info.characterOperator == nullptr)
        info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
    // A failed assembly leaves the record without one; the character's initialisation decides.
    if (assembly != nullptr) {
        info.appearance = CreateEquipmentAssembly(heap, equipHeap, character, *assembly);
        info.ownsAppearance = info.appearance != nullptr;
    }
    const bool initialised = character->Initialize(info);
    // Registration is not attempted after a failed initialisation. Both failures lead to the same
    // clean-up below.
    const bool registered =
        initialised && (playerSlot ? RegisterPlayerSlot(character, slot) : RegisterCharacter(character));
    if (!registered) {
        // Finalize runs before the memory goes back to the heap, and it also runs when Initialize
        // failed part way, so CharacterCtrl's Finalize has to cope with an incompletely
        // initialised character.
        character->Finalize();
        DeleteGameObject(heap, character);
        return nullptr;
    }
    return character;
}

GameEntityHandle CharacterManager::CreatePlayer(GameEntityHandle& out, const PlayerCreateRequest& request) {
    ChrAsmCreateRequest assembly;
    assembly.characterId = request.characterId;
    assembly.copyMode = 0;
    assembly.valueA = request.valueA;
    assembly.valueB = request.valueB;
    // Makes CreateEquipmentAssembly treat the request as forced, so an assembly is attempted even
    // if the id has no generate row.
    assembly.usePlayerEquipment = 1;
    return CreatePlayerBodied(out, request, "Player_%06u", assembly);
}

// Differs from CreatePlayer in copy mode 1, in the name chosen by role, and in leaving valueA and
// valueB at the request's defaults.
GameEntityHandle CharacterManager::CreateNetworkPlayer(GameEntityHandle& out,
                                                       const NetworkPlayerCreateRequest& request) {
    const bool ghost = ChrType::GetRole(request.chrType) == kChrTypeRoleGhost;
    ChrAsmCreateRequest assembly;
    assembly.characterId = request.characterId;
    assembly.copyMode = 1;
    assembly.usePlayerEquipment = 1;
    CreatePlayerBodied(out, request, ghost ? "GhostPlayer_%06u" : "NetworkPlayer_%06u", assembly);
    // The shared path takes the request as a PlayerCreateRequest, so the display flag is applied
    // here, once the appearance exists. After a failed creation the handle is empty and this is
    // skipped.
    if (CharacterCtrlBase* character = out.GetCharacter())
        if (ChrAsmCtrl* appearance = character->GetAppearance())
            appearance->displayFlag = request.displayFlag;
    return out;
}

GameEntityHandle CharacterManager::CreatePlayerBodied(GameEntityHandle& out,
                                                      const PlayerCreateRequest& request,
                                                      const char* nameFormat,
                                                      const ChrAsmCreateRequest& assembly) {
    // Clears the caller's handle first, so a failure leaves it empty instead of still naming an
    // earlier character.
    out = GameEntityHandle();
    ChrInitInfo info;
    CharacterManagerCreate::SetName(info, nameFormat, request.characterId);
    info.position = request.position;
    info.rotation = request.orientation;
    info.paramId = request.characterId;
    info.classValue = static_cast<zk_uint8>(request.classValue);
    info.type = request.chrType;
    info.teamType = ComputeTeamType(request.classValue, request.chrType, request.phantomType, false);
    if (CharacterCtrl* character =
            CreateAndRegister(request.characterId, true, nullptr, info, &assembly, GetPlayerEquipHeap()))
        out = GameEntityHandle::FromEntity(character);
    return out;
}

// The row decides most of the result: name, type, class and whether an assembly is wanted come
// from it, together with the phantom row. Only a valid id with a row gets past the first test;
// otherwise the returned handle is empty.
GameEntityHandle CharacterManager::CreateCharacter(GameEntityHandle& out,
                                                   const CharacterCreateRequest& request) {
    using namespace CharacterManagerCreate;
    out = GameEntityHandle();
    const zk_int32 id = request.characterId;
    const void* row = id >= 0 && id <= kLastCharacterId ? GetChrParam(id) : nullptr;
    if (row == nullptr) return out;
    const zk_uint8* phantom = GetChrPhantomTypeTable().FindRow(request.phantomType);
    const CharacterKind kind = KindOf(row, phantom);
    // A player body alone is not enough for a player slot; the request or a phantom row must ask
    // for it too. Otherwise the character gets an ordinary slot on the manager's own allocator.
    // The equipment heap below follows the same choice.
    const bool playerSlot = IsPlayerBodied(row) && (request.usePlayerSlot != 0 || IsPhantomRow(phantom));
    ChrInitInfo info;
    SetName(info, kind.nameFormat, id);
    info.position = request.position;
    info.rotation = request.orientation;
    info.paramId = id;
    const zk_int32 classValue = ClassFromRow(row);
    info.classValue = static_cast<zk_uint8>(classValue);
    info.type = kind.chrType;
    info.teamType = ComputeTeamType(classValue, kind.chrType, request.phantomType, request.teamFlag != 0);
    info.statusAbnormalities = request.sharedObject;
    ChrAsmCreateRequest assembly;
    assembly.characterId = id;
    assembly.allSlots = request.allSlots;
    TakeStatusRows(*this, row, assembly);
    CharacterCtrl* character =
        CreateAndRegister(id, playerSlot, m_allocator, info, kind.assembly ? &assembly : nullptr,
                          playerSlot ? GetPlayerEquipHeap() : GetSecondEquipHeap());
    if (character == nullptr) return out;
    out = GameEntityHandle::FromEntity(character);
    // Applied only to characters in a player slot. The status row is looked up again from the
    // character row, since the assembly request may not have been used.
    if (playerSlot) ApplyNpcPlayerStatus(character, StatusRowOf(*this, row));
    return out;
}

GameEntityHandle CharacterManager::CreateNetPreview(GameEntityHandle& out, const NetPreviewRequest& request) {
    using namespace CharacterManagerCreate;
    out = GameEntityHandle();
    const zk_int32 id = request.characterId;
    const void* row = id >= 0 && id <= kLastCharacterId ? GetChrParam(id) : nullptr;
    if (row == nullptr) return out;
    // The resident character counts as player-bodied whatever its row's body value. TakeStatusRows
    // and StatusRowOf test the row themselves, so a resident row with another body still yields no
    // status rows.
    const bool playerBodied = id == m_residentCharacterId || IsPlayerBodied(row);
    ChrInitInfo info;
    SetName(info, "NetPreview_%06u", id);
    info.position = request.position;
    info.rotation = request.orientation;
    info.paramId = id;
    const zk_int32 classValue = ClassFromRow(row);
    info.classValue = static_cast<zk_uint8>(classValue);
    info.type = static_cast<zk_int8>(playerBodied ? 4 : 13);
    info.teamType = ComputeTeamType(classValue, info.type, request.phantomType, false);
    ChrAsmCreateRequest assembly;
    assembly.characterId = id;
    assembly.copyMode = 1;
    assembly.usePlayerEquipment = playerBodied ? 1 : 0;
    if (playerBodied) TakeStatusRows(*this, row, assembly);
    // A preview without a player body gets an assembly only when its row's kind is 4; any other
    // kind is passed on with a null request.
    const bool withAssembly = playerBodied || RowValue(row, kKindAt) == kKindNpc;
    CharacterCtrl* character =
        CreateAndRegister(id, playerBodied, m_allocator, info, withAssembly ? &assembly : nullptr,
                          playerBodied ? GetPlayerEquipHeap() : GetSecondEquipHeap());
    if (character == nullptr) return out;
    out = GameEntityHandle::FromEntity(character);
    // A preview's physics proxy is taken out of the world again after creation. The physics
    // control and the proxy are each optional.
    if (ChrPhysicsCtrl* physics = character->GetPhysicsCtrl())
        if (ChrPhysicalProxy* proxy = physics->GetProxy()) proxy->LeaveWorld();
    if (ChrStatusRecord* status = character->GetStatusRecord()) ++status->requestCounters[kNetPreviewCounter];
    if (playerBodied) ApplyNpcPlayerStatus(character, StatusRowOf(*this, row));
    // Reached only on success, so a failed request leaves the handle of the last preview in the
    // cache.
    SetCachedHandle(kLastNetPreviewHandle, out);
    return out;
}

// Null covers both a failed creation and a request type outside the player class.
CharacterCtrl* CharacterManager::CreatePlayerCharacter(const PlayerCreateRequest& request) {
    GameEntityHandle handle;
    return CharacterManagerCreate::Resolve(CreatePlayer(handle, request), true);
}

CharacterCtrl* CharacterManager::CreateNetworkPlayerCharacter(const NetworkPlayerCreateRequest& request) {
    GameEntityHandle handle;
    return CharacterManagerCreate::Resolve(CreateNetworkPlayer(handle, request), true);
}

// Goes through the handle's GetActiveCharacter instead of Resolve, so there is no filter by type
// here.
CharacterCtrl* CharacterManager::CreateCharacterEntity(const CharacterCreateRequest& request) {
    GameEntityHandle handle;
    CreateCharacter(handle, request);
    return static_cast<CharacterCtrl*>(handle.GetActiveCharacter());
}

// No player-class filter, because a preview may be of type 4 or of type 13.
CharacterCtrl* CharacterManager::CreateNetPreviewCharacter(const NetPreviewRequest& request) {
    GameEntityHandle handle;
    return CharacterManagerCreate::Resolve(CreateNetPreview(handle, request), false);
}

CharacterCtrl* CharacterManager::CreateNetPreviewAt(const Vector4& position, const Vector4& orientation,
                                                    zk_uint8 phantomType, zk_int32 value3) {
    NetPreviewRequest request;
    request.position = position;
    request.orientation = orientation;
    // The resident id makes CreateNetPreview take its player-bodied branch: type 4, a player slot
    // and player equipment.
    request.characterId = m_residentCharacterId;
    request.phantomType = phantomType;
    request.value3 = value3;
    request.value5 = -1;
    return CreateNetPreviewCharacter(request);
}

// Points into the game manager's heap set, so the caller must not free it. Null without a game
// manager or a heap set.
ChrEquipHeapInterface* CharacterManager::GetPlayerEquipHeap() {
    ChrHeapSet* heaps = CharacterManagerCreate::HeapSet();
    return heaps != nullptr ? &heaps->GetEquipHeaps() : nullptr;
}

ChrEquipHeapInterface* CharacterManager::GetSecondEquipHeap() {
    ChrHeapSet* heaps = CharacterManagerCreate::HeapSet();
    return heaps != nullptr ? &heaps->GetSharedEquip() : nullptr;
}

// One table for the whole program, built on the first call. It is returned by mutable reference,
// so a change made through it affects later ComputeTeamType results and creations.
ChrPhantomTypeTable& GetChrPhantomTypeTable() {
    static ChrPhantomTypeTable table;
    return table;
}

// Levels 1 to 3 select one of three signed 16-bit values at the start of the row: level 2 reads
// bytes 2 and 3. Another level, a null manager or a missing row gives 0, which a caller cannot
// tell from a stored 0.
zk_int32 VowProgressValue(const CharacterManager* manager, zk_int32 affiliation, zk_int32 level) {
    if (manager == nullptr || level < 1 || level > 3) return 0;
    const void* row = manager->GetVowParam(affiliation);
    if (row == nullptr) return 0;
    zk_int16 value = 0;
    std::memcpy(&value, static_cast<const zk_uint8*>(row) + (level - 1) * sizeof(value), sizeof(value));
    return value;
}
