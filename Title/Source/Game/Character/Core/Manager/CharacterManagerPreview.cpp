// The character manager's cut-scene characters: those the cut-scenes ask for, and the menu
// previews of the resident character (character edit, status, ranking, summon sign, save list),
// with the assembly copies they wear.
#include <cstdio>
#include <cstring>

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/DemoCharacterCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyModel.h"
#include "Title/Source/Game/World/GameHeapIds.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

namespace CharacterManagerPreview {

// Row kinds as GetRowKind reports them. CreateDemoCharacter tests for these two only when no
// source character lends its assembly; a row of another kind then gets a name and no assembly at
// all.
constexpr zk_int32 kKindDummy = 0;
constexpr zk_int32 kKindNpc = 4;
// A source model flag: the head part is hidden, so a copy must not wear the source's head piece.
constexpr zk_int32 kHeadHiddenFlag = 0x20000;
// Purposes 2-5 are kept in cached handles 0-3.
constexpr zk_int32 kFirstCachedPurpose = 2;
// Both ends are inclusive, so purpose 5 lands in handle 5 - 2 = 3. Purposes outside 2 to 5 are
// built anew on each call.
constexpr zk_int32 kLastCachedPurpose = 5;
// Purpose 5 copies what this purpose's character wears, which it finds in handle 4 - 2 = 2.
constexpr zk_int32 kRankingPurpose = 4;

// Widens byte by byte without decoding, so the text must be 7-bit, and it must be a terminated
// string because the loop reads until the zero.
std::u16string Ascii(const char* text) {
    std::u16string out;
    for (const char* at = text; *at != 0; ++at) out.push_back(static_cast<char16_t>(*at));
    return out;
}

// "<prefix>[<name>]": the other character's name goes in as text, never as a format.
std::u16string Bracketed(const char* prefix, const CharacterCtrlBase* other) {
    // With the prefix "DemoAsmCopied" and a character named "Abc" the result is
    // "DemoAsmCopied[Abc]"; without a character or a name the brackets stay empty.
    std::u16string out = Ascii(prefix);
    out.push_back(u'[');
    if (other != nullptr && other->GetName() != nullptr) out += other->GetName();
    out.push_back(u']');
    return out;
}

// What a preview purpose wears and is called.
struct PreviewPurpose {
    // Where the assembly comes from: the two kNew values build one from a create request, the
    // others copy the assembly of an existing character and therefore fail when that character is
    // missing.
    enum Source { kLocalPlayer, kNewOnPlayerHeap, kRankingCopy, kNetPreviewCopy, kNewOnSecondHeap };
    Source source;
    // The two flags go to CreateEquipmentAssemblyCopy, so they have an effect for the copying
    // sources only; the kNew sources don't read them.
    bool flagA;
    bool flagB;
    const char16_t* name;
};

// Maps the purpose number to its recipe. The name points to a string literal, so the returned
// struct can be copied and kept freely.
PreviewPurpose PurposeOf(zk_int32 purpose) {
    switch (purpose) {
        case 0:
            return {PreviewPurpose::kLocalPlayer, false, true, u"キャラエディット中央用"};
        case 1:
            return {PreviewPurpose::kLocalPlayer, true, true, u"キャラエディット用小"};
        case 2:
            return {PreviewPurpose::kLocalPlayer, false, true, u"ステータス中央用"};
        case 3:
            return {PreviewPurpose::kLocalPlayer, false, false, u"ステータスバストアップ用"};
        case 4:
            return {PreviewPurpose::kNewOnPlayerHeap, false, false, u"ランキング中央用"};
        case 5:
            return {PreviewPurpose::kRankingCopy, false, false, u"ランキングバストアップ用"};
        case 7:
            return {PreviewPurpose::kNetPreviewCopy, false, true, u"召還サイン用"};
        case 8:
            return {PreviewPurpose::kLocalPlayer, false, true, u"召還サイン自分用"};
        // Every number without a case of its own ends here, 6 and negative ones included, so an
        // unknown purpose yields a save list preview and not an error.
        default:
            return {PreviewPurpose::kNewOnSecondHeap, false, false, u"セーブデータリスト用"};
    }
}

// The player's face onto a cut-scene character that wears the player's equipment: the
// appearance block (face, body scale type, skin variant).
void CopyFace(const CharacterCtrlBase* from, ChrAsmCtrl* to) {
    // A missing character, assembly or source model leaves the target's appearance as it was; the
    // source's model has to exist before its block is read.
    ChrAsmCtrl* source = from != nullptr ? from->GetAppearance() : nullptr;
    if (source == nullptr || to == nullptr || source->GetModel() == nullptr) return;
    zk_uint8 block[ChrAsmAppearanceBlock::kSize];
    source->GetAppearance(block);
    to->SetAppearance(&block);
}

// Finalize has to run while the object still exists, so it comes before the delete. The heap must
// be the one the character was created on. Callers use this for characters that failed to
// initialise or to register.
void Destroy(ZKKR::ZKAllocator* heap, DemoCharacterCtrl*& character) {
    character->Finalize();
    DeleteGameObject(heap, character);
}

}  // namespace CharacterManagerPreview

ChrAsmCopyCtrl* CharacterManager::CreateEquipmentAssemblyCopy(ZKKR::ZKAllocator* allocator,
                                                              CharacterCtrlBase* character,
                                                              ChrAsmCtrl* source,
                                                              const ChrAsmCreateRequest& request, bool flagA,
                                                              bool flagB) const {
    // The null source check is what turns a missing player, ranking character or net preview into
    // a failed preview: the callers pass null for it and only test the result.
    if (allocator == nullptr || source == nullptr) return nullptr;
    ChrAsmCopyCtrl* copy = NewGameObject<ChrAsmCopyCtrl>(allocator, "ChrAsmCopyCtrl", allocator);
    if (copy == nullptr) return nullptr;
    // From the request only valueA and valueB reach the copy; its other fields don't matter on
    // this path. A copy that fails here is deleted at once, so the caller gets either an
    // initialised copy or null.
    if (!copy->InitializeCopy(character, source, flagA, request.valueA, request.valueB, flagB)) {
        DeleteGameObject(allocator, copy);
        return nullptr;
    }
    return copy;
}

// Returns the first player slot whose character type has the local player role. Slots may be
// empty, and callers must expect null when no such player exists.
CharacterCtrlBase* CharacterManager::FindLocalPlayer() const {
    for (CharacterCtrlBase* player : m_players)
        if (player != nullptr && ChrType::GetRole(player->GetChrType()) == kChrTypeRoleLocalPlayer)
            return player;
    return nullptr;
}

// Returns the cached preview or builds one in three steps: create the character from the resident
// character's resource entry, make its assembly by the purpose's recipe, then initialise and
// register it. Every failure returns an empty handle.
GameEntityHandle CharacterManager::GetPreviewCharacter(zk_int32 purpose, zk_int32 valueA, zk_int32 valueB) {
    using namespace CharacterManagerPreview;
    const bool cached = purpose >= kFirstCachedPurpose && purpose <= kLastCachedPurpose;
    // Meaningful only when cached is true; purpose 0 would give -2, so each use of the index is
    // guarded by that flag.
    const zk_int32 cacheIndex = purpose - kFirstCachedPurpose;
    // On a hit valueA and valueB are not looked at: they count only for the call that creates the
    // preview.
    if (cached && !m_cachedHandles[cacheIndex].IsEmpty()) return m_cachedHandles[cacheIndex];

    // All previews share the body resources of the resident character, so its parameter row and
    // its resource entry must both exist. An entry that is still loading passes this check, since
    // only its presence is tested.
    const zk_int32 resident = m_residentCharacterId;
    if (GetChrParam(resident) == nullptr || m_resourceList == nullptr) return GameEntityHandle();
    CharacterResourceEntry* entry = m_resourceList->FindEntry(resident);
    if (entry == nullptr) return GameEntityHandle();
    ZKKR::ZKAllocator* heap = GetHeapAllocator(GameHeapIds::kFaceGen);
    DemoCharacterCtrl* preview =
        NewGameObject<DemoCharacterCtrl>(heap, "DemoCharacterCtrl", heap, entry, FindFreeSlot(), m_serial);
    if (preview == nullptr) return GameEntityHandle();

    ChrAsmCreateRequest request;
    request.characterId = resident;
    // Mode 0 remains for the copies of the local player; each of the other sources sets 1 below.
    request.copyMode = 0;
    request.valueA = valueA;
    request.valueB = valueB;
    request.appearanceIndex = 255;
    request.usePlayerEquipment = 1;
    const PreviewPurpose what = PurposeOf(purpose);
    preview->SetName(what.name);
    ChrAsmCtrl* assembly = nullptr;
    switch (what.source) {
        case PreviewPurpose::kLocalPlayer: {
            // Menus ask for these only while the local player exists; without one there is
            // nothing to wear, and no preview.
            const CharacterCtrlBase* player = FindLocalPlayer();
            // The copy is allocated on the same heap as the preview that will own it.
            assembly = CreateEquipmentAssemblyCopy(heap, preview, player ? player->GetAppearance() : nullptr,
                                                   request, what.flagA, what.flagB);
            break;
        }
        case PreviewPurpose::kNewOnPlayerHeap:
            request.copyMode = 1;
            // The new assembly takes a second heap, the player equipment heap, while the character
            // itself stays on the preview heap.
            assembly = CreateEquipmentAssembly(heap, GetPlayerEquipHeap(), preview, request);
            break;
        case PreviewPurpose::kRankingCopy: {
            // Purpose 4 must have been built before purpose 5 is asked for. If its handle leads to
            // no character, the copy fails and nothing is cached, so a later call for purpose 5
            // tries again.
            const CharacterCtrlBase* ranking =
                m_cachedHandles[kRankingPurpose - kFirstCachedPurpose].GetCharacter();
            request.copyMode = 1;
            assembly = CreateEquipmentAssemblyCopy(
                heap, preview, ranking ? ranking->GetAppearance() : nullptr, request, what.flagA, what.flagB);
            break;
        }
        case PreviewPurpose::kNetPreviewCopy: {
            const CharacterCtrlBase* shown = m_cachedHandles[kLastNetPreviewHandle].GetCharacter();
            // Only a character of a player class can be copied here; for any other type the source
            // becomes null and the preview is dropped.
            const bool playerBodied = shown != nullptr && ChrType::IsPlayerClass(shown->GetChrType());
            request.copyMode = 1;
            assembly =
                CreateEquipmentAssemblyCopy(heap, preview, playerBodied ? shown->GetAppearance() : nullptr,
                                            request, what.flagA, what.flagB);
            break;
        }
        case PreviewPurpose::kNewOnSecondHeap:
            request.copyMode = 1;
            // Sets each byte of the mask to 1, whatever its length, so the whole mask is switched
            // on for this source.
            std::memset(request.copyMask, 1, sizeof(request.copyMask));
            assembly = CreateEquipmentAssembly(heap, GetSecondEquipHeap(), preview, request);
            break;
    }
    // The preview owns the assembly from its initialisation on, also when that fails.
    if (assembly == nullptr || !preview->Initialize(Matrix44::Identity(), assembly) ||
        !RegisterCharacter(preview)) {
        // The assembly needs no delete of its own here: it is either null or already in the
        // preview's ownership.
        Destroy(heap, preview);
        return GameEntityHandle();
    }
    const GameEntityHandle handle = GameEntityHandle::FromEntity(preview);
    // Stored only after initialisation and registration have both succeeded, so a failed attempt
    // never fills the cache.
    if (cached) m_cachedHandles[cacheIndex] = handle;
    return handle;
}

DemoCharacterCtrl* CharacterManager::GetPreviewCharacterObject(zk_int32 purpose, zk_int32 valueA,
                                                               zk_int32 valueB) {
    // The downcast relies on GetPreviewCharacter creating its previews as DemoCharacterCtrl; a
    // null character stays null through it.
    return static_cast<DemoCharacterCtrl*>(GetPreviewCharacter(purpose, valueA, valueB).GetCharacter());
}

GameEntityHandle CharacterManager::CreateDemoCharacter(GameEntityHandle& out, zk_int32 id,
                                                       const Matrix44& placement, bool useGroundKey,
                                                       zk_uint8 groundKey, CharacterCtrlBase* source,
                                                       ZKKR::ZKAllocator* allocator) {
    using namespace CharacterManagerPreview;
    // Cleared first, so that every early return leaves the caller with an empty handle and not the
    // one from an earlier call.
    out = GameEntityHandle();
    const void* row = GetChrParam(id);
    CharacterResourceEntry* entry =
        row != nullptr && m_resourceList != nullptr ? m_resourceList->FindEntry(id) : nullptr;
    if (entry == nullptr) return out;
    // The chosen heap also serves for the assembly copy and for the destruction on failure, so it
    // has to outlive the character.
    ZKKR::ZKAllocator* heap = allocator != nullptr ? allocator : m_allocator;
    DemoCharacterCtrl* character =
        NewGameObject<DemoCharacterCtrl>(heap, "DemoCharacterCtrl", heap, entry, FindFreeSlot(), m_serial);
    if (character == nullptr) return out;

    const zk_int32 kind = GetRowKind(row);
    const CharacterCtrlBase* player = FindLocalPlayer();
    ChrAsmCtrl* sourceAssembly = source != nullptr ? source->GetAppearance() : nullptr;
    ChrAsmCreateRequest request;
    request.characterId = id;
    ChrAsmCtrl* assembly = nullptr;
    ChrAsmCopyCtrl* copy = nullptr;
    // A source with an assembly takes precedence over the row's kind: even a dummy or NPC row then
    // wears the source's equipment.
    if (sourceAssembly != nullptr) {
        character->SetName(Bracketed("DemoAsmCopied", source).c_str());
        copy = CreateEquipmentAssemblyCopy(heap, character, sourceAssembly, request, false, false);
        assembly = copy;
    } else if (kind == kKindDummy) {
        character->SetName(Bracketed("DemoEquipIdCopied", player).c_str());
        std::memset(request.copyMask, 1, sizeof(request.copyMask));
        request.usePlayerEquipment = 1;
        assembly = CreateEquipmentAssembly(heap, GetSecondEquipHeap(), character, request);
    } else if (kind == kKindNpc) {
        character->SetName(u"DemoNpc");
        request.copyMode = 1;
        request.usePlayerEquipment = 0;
        assembly = CreateEquipmentAssembly(heap, GetSecondEquipHeap(), character, request);
    } else {
        char text[32];
        // Id 1234 gives "DemoChr_c001234". The 9 characters of prefix and at most 11 of number fit
        // the 32 with their terminator.
        std::snprintf(text, sizeof(text), "DemoChr_c%06d", id);
        character->SetName(Ascii(text).c_str());
    }

    // The assembly may be null here, either because the kind has none or because creating it
    // failed. Unlike for a preview, that alone doesn't end the creation; the initialisation
    // decides.
    const bool initialised = useGroundKey ? character->InitializeWithGroundKey(placement, assembly, groundKey)
                                          : character->Initialize(placement, assembly);
    if (initialised && assembly != nullptr) {
        // Done only after the initialisation succeeded, and only for a dummy that built its own
        // assembly. Without a local player CopyFace returns without a change.
        if (sourceAssembly == nullptr && kind == kKindDummy) CopyFace(player, assembly);
        // A non-null copy implies a non-null source, because the copy is only made from the
        // source's assembly; that is why source is read here without a test.
        const CharacterModelCtrl* model = copy != nullptr ? source->GetCharacterModelCtrl() : nullptr;
        // The copy's head alone is cleared: the source keeps wearing its own.
        if (model != nullptr && (model->GetModelFlags() & kHeadHiddenFlag) != 0 && copy->GetCopyModel() != nullptr)
            copy->GetCopyModel()->StopFollowingHead();
    }
    // Registration comes last, so a character that fails to initialise is never registered.
    if (!initialised || !RegisterCharacter(character)) {
        Destroy(heap, character);
        return out;
    }
    out = GameEntityHandle::FromEntity(character);
    return out;
}
