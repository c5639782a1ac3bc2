/*
 * Implements a set of special-effect actions (mimicry, equipment destruction, the flask,
 * multiplayer requests and effect times) and the makers that build them. A maker checks the
 * argument bytes, owner or manager its action depends on and answers null when something is
 * missing, so the actions can rely on those checks. After that, Execute does the work and answers
 * false once the action has nothing more to do. The mimicry and cool-time actions also do work in
 * their destructors, so destroying them has effects of its own. Characters are reached through
 * handles, managers through the game world or the network getters.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectOtherActions.h"

#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionFactory.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionList.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionMakers.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"

namespace SpEffectOtherActionsDetail {

// The map's mimicry manager (null without a game or map manager).
MapChameleonManager* Chameleons() {
    GameWorld* game = GetGameWorld();
    MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    return map != nullptr ? map->GetChameleonManager() : nullptr;
}

// Resolved again on each use instead of keeping a pointer, so callers have to test for null every
// time.
CharacterCtrl* CharacterOf(const ChrHandle& handle) {
    return CharacterCtrl::CastFrom(handle.GetCharacter());
}

// The player's item inventory the game data manager holds (null without one).
ItemInventory2* Inventory() {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetItemInventory() : nullptr;
}

}  // namespace SpEffectOtherActionsDetail

// ---- Mimicry

SpEffectActionImpl_ChrStatus_Chameleon::~SpEffectActionImpl_ChrStatus_Chameleon() {
    // Only a disguise that Execute really began is undone. Without this test an action that was
    // still waiting would lower a counter it had not raised and play the ending effect.
    if (!m_active) return;
    CharacterCtrl* character = SpEffectOtherActionsDetail::CharacterOf(m_handle);
    if (character != nullptr) {
        ChrStatusRecord* status = character->GetStatusRecord();
        // Gives back the one count Execute added. It is a counter and not a flag, so an
        // overlapping disguise keeps its own count; the test stops it from going below zero.
        if (status != nullptr && status->mimicryCounter > 0) --status->mimicryCounter;
        character->SetStatusFlagHidden(true);
        // The slot is emptied before the ending effect is created in it, so whatever still played
        // there does not remain.
        if (CharacterSfxSlotCtrl* slots = character->GetSfxSlotCtrl()) {
            slots->ForceDeleteSlotSfx(kEndSlot);
            slots->CreateSlotSfx(kEndSlot, m_effectId, kEndDummyPoly, false, 0.0f, 0);
        }
    }
    // Stands outside the character test: the manager knows the disguise by its handle word, so its
    // entry is ended even when the character is already gone.
    if (MapChameleonManager* chameleons = SpEffectOtherActionsDetail::Chameleons())
        chameleons->End(m_handle.GetWord());
}

// Works in two phases. Until the disguise has begun, each call tries to begin it and answers true
// to be called again; from then on, each call checks whether it may go on.
bool SpEffectActionImpl_ChrStatus_Chameleon::Execute() {
    CharacterCtrl* character = SpEffectOtherActionsDetail::CharacterOf(m_handle);
    MapChameleonManager* chameleons = SpEffectOtherActionsDetail::Chameleons();
    if (!m_active) {
        GameWorld* game = GetGameWorld();
        // The disguise waits for the world (and its mimicry manager).
        if (game == nullptr || !game->IsInGame() || chameleons == nullptr || character == nullptr)
            return true;
        // These steps are the counterpart of the destructor. m_active is set with them, since it
        // alone tells the destructor that there is something to undo.
        chameleons->Begin(m_handle.GetWord(), m_object);
        character->SetStatusFlagHidden(false);
        if (ChrStatusRecord* status = character->GetStatusRecord()) ++status->mimicryCounter;
        m_active = 1;
        return true;
    }
    // Once the disguise has begun, a missing character or manager ends the action, whereas before
    // that it only meant waiting.
    if (!IsAlive() || character == nullptr || chameleons == nullptr) return false;
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    // Motion breaks the disguise only if all of these hold; without an owner or a motion record it
    // goes on.
    if (GetOwner() != nullptr && GetOwner()->IsNotColumn1Zero() && motion != nullptr &&
        motion->mimicryBreakingStates != 0)
        return false;
    // Set again on every call that gets this far, and before the manager is asked, so the call
    // that ends the disguise on the manager's answer still sets it.
    if (ChrStatusRecord* status = character->GetStatusRecord()) status->SetCondition(kFlag, true);
    // The manager has the last word: when it no longer lists this character as disguised, the
    // action ends too.
    return chameleons->IsActiveFor(m_handle.GetWord());
}

SpEffectActionImpl_ChrStatus_ChooseChameleon::SpEffectActionImpl_ChrStatus_ChooseChameleon(
    const SpEffectHandlerArgs& args, ChrHandle handle, const zk_int32 (&candidates)[kCandidateCount])
    : SpEffectActionImplBase(args, 0.0f, 0.0f), m_handle(handle) {
    // Copied one by one because the array handed in is a local of the maker and is gone once that
    // returns.
    for (zk_int32 i = 0; i < kCandidateCount; ++i) m_candidates[i] = candidates[i];
}

// Runs once: every path answers false, whether or not an effect was requested.
bool SpEffectActionImpl_ChrStatus_ChooseChameleon::Execute() {
    MapChameleonManager* chameleons = SpEffectOtherActionsDetail::Chameleons();
    CharacterCtrl* character = SpEffectOtherActionsDetail::CharacterOf(m_handle);
    ChrSpEffectCtrl* effects = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
    if (chameleons == nullptr || effects == nullptr) return false;
    const zk_int32 index = chameleons->ChooseKind(m_handle.GetWord());
    // An answer outside the candidates means no choice, and nothing is requested. An answer of 1
    // takes m_candidates[1], which the maker read from argument byte 4.
    if (index < 0 || index >= kCandidateCount) return false;
    SpEffectRequest request;
    request.effectId = m_candidates[index];
    request.count = 1;
    request.key = -1.0f;
    // The chosen effect is requested under the state type kStateType, whichever candidate it is.
    request.stateTypeIndex = SpEffect::GetStateTypeIndex(kStateType);
    request.overlapMode = 2;
    effects->AddSpEffect(request);
    return false;
}

// ---- Equipment destruction

void SpEffectActionImpl_DestroyOwnerEquipment::Destroy() {
    SpEffectActionList* list = GetController() != nullptr ? GetController()->GetActionList() : nullptr;
    // One bit of the list's byte stands for each index: an index of 3 gives 1 << 3 = 8. The maker
    // refuses indexes from kOnceBitCount up.
    const zk_uint8 bit = static_cast<zk_uint8>(1u << m_onceBit);
    // Index 0 destroys every time; indexes 1 to 7 once for the list.
    if (list != nullptr && m_onceBit != 0 && (list->GetOnceBits() & bit) != 0) return;
    // The owner is used without a test because the maker does not build this action without one.
    const CharacterCtrl* character = GetOwner()->GetCharacterIfLive();
    const ChrAsmCtrl* appearance = character != nullptr ? character->GetAppearance() : nullptr;
    const zk_int32 slot = appearance != nullptr ? EquipSlotOfEffectTarget(&appearance->GetEquipData(),
                                                                          static_cast<zk_uint8>(m_equipStateType))
                                                : -1;
    // Without an appearance, slot is -1 and nothing is changed. Otherwise the slot's value is set
    // to 0.
    if (slot >= 0 && slot < kEquipSlotCount) GetOwner()->SetAppearanceValue(slot, 0);
    // Set even if no slot was found, so the attempt uses up the index. Bit 0 may be set as well,
    // but the test above does not look at it.
    if (list != nullptr) list->SetOnceBits(static_cast<zk_uint8>(list->GetOnceBits() | bit));
}

bool SpEffectActionImpl_DestroyOwnerEquipment::Execute() {
    ChrStatusRecord* status = GetStatus();
    // Mode 0 waits for the death fade and leaves its flag alone, so other readers still see it.
    if (status != nullptr && m_mode == 0 && status->GetStatusFlag(ChrStatusFlag::DeathFade)) {
        Destroy();
        return false;
    }
    if (status != nullptr && m_mode == 1 && status->GetStatusFlag(ChrStatusFlag::BuildUpBlocked)) {
        // Mode 1 consumes its flag: whoever tests it after this finds it cleared.
        status->SetStatusFlag(ChrStatusFlag::BuildUpBlocked, false);
        Destroy();
        return false;
    }
    // Until the awaited flag appears the action lives as long as its effect; if the effect ends
    // first, nothing is destroyed.
    return IsEffectAlive();
}

// ---- Flask

bool SpEffectActionImpl_CordialFlask::Execute() {
    // The flask's bonus flags last one inventory frame: the effect sets them for each of its frames.
    ItemInventory2* inventory = m_inventory ? SpEffectOtherActionsDetail::Inventory() : nullptr;
    // Only the low eight bits of the argument reach the inventory: a value of 0x103 sets the flags
    // 0x03.
    if (inventory != nullptr) inventory->SetFlaskBonusFlags(static_cast<zk_uint8>(m_value));
    return IsAlive();
}

// ---- Multiplayer

bool SpEffectActionImpl_MultiplayTerminateRequest::Execute() {
    NetMultiplayManager* multiplay = NetGetMultiplayManager();
    // Without an active game the request is dropped, not kept for later, because the action ends
    // either way.
    if (multiplay != nullptr && multiplay->IsGameActive()) multiplay->RequestEndGame();
    return false;
}

namespace SpEffectOtherActionsDetail {
// The online properties' cool-time reset with the effect's record (nothing without them).
void ResetCoolTime(zk_int32 itemKind) {
    NetSvrManager* server = NetGetSvrManager();
    if (NetSvrProperties* properties = server != nullptr ? server->GetProperties() : nullptr)
        properties->ResetCoolTime(itemKind);
}
}  // namespace SpEffectOtherActionsDetail

// Resets the cool time once more when the action goes away, whether or not Execute ever did so;
// m_done plays no part here.
SpEffectActionImpl_CoolTimeReset::~SpEffectActionImpl_CoolTimeReset() {
    if (NetGetMultiplayManager() != nullptr) SpEffectOtherActionsDetail::ResetCoolTime(GetEffectId());
}

bool SpEffectActionImpl_CoolTimeReset::Execute() {
    // m_done is set only after a reset went out, so while there is no multiplay manager each call
    // tries again.
    if (!m_done && NetGetMultiplayManager() != nullptr) {
        SpEffectOtherActionsDetail::ResetCoolTime(GetEffectId());
        m_done = 1;
    }
    // The action does not end itself; the second reset happens whenever its holder destroys it.
    return true;
}

// ---- Effect times

zk_float32 SpEffectActionImpl_TimeShorteningResident::GetTimeShortening(zk_uint8 kindBits) const {
    // The mask keeps the shift within 32 bits for any kind byte. A kind of 1 gives bit 2, which
    // matches a kindBits of 2 but not of 1. As kindBits has eight bits, a kind whose low five bits
    // exceed 7 matches nothing.
    const zk_uint32 bit = 1u << (m_kind & 31);
    if ((kindBits & bit) == 0) return 0.0f;
    // Applies to kinds such as 2, 3, 6 and 7. They also need an owner whose parameter name begins
    // with an odd character code: 'a' (97) passes, 'b' (98) gives 0, and so does a missing owner
    // or name.
    if ((m_kind & 2) != 0) {
        const zk_wchar* name = GetOwner() != nullptr ? GetOwner()->GetParamName() : nullptr;
        if (name == nullptr || (static_cast<zk_uint32>(name[0]) & 1u) == 0) return 0.0f;
    }
    return m_amount;
}

bool SpEffectActionImpl_TimeShorteningExec::Execute() {
    // Hands its kind to the list once and ends; without a controller or list the request is lost.
    if (SpEffectActionList* list = GetController() != nullptr ? GetController()->GetActionList() : nullptr)
        list->RequestTimeShortening(m_kind);
    return false;
}

bool SpEffectActionImpl_TimeExtend::Execute() {
    // The factor is passed on in every call, not just the first, and the action never ends itself.
    if (SpEffectActionList* list = GetController() != nullptr ? GetController()->GetActionList() : nullptr)
        list->MultiplyRate(m_factor, 0);
    return true;
}

// ---- Makers

namespace SpEffectActionMakers {

SpEffectActionInterface* MakeChrStatusChameleon(ZKKR::ZKAllocator* allocator,
                                                const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChrStatus_Chameleon Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    // Without an owner the handle stays unset, and the test below then refuses the action.
    const ChrHandle handle = args.owner != nullptr ? args.owner->GetCharacterHandle() : ChrHandle();
    if (!in.Has(0, Action::kArgumentBytes) || !handle.IsSet()) return nullptr;
    return SpEffectActionFactory::New<Action>(allocator, args, in.F32(0), handle, in.S32(4), in.S32(8));
}

SpEffectActionInterface* MakeChrStatusChooseChameleon(ZKKR::ZKAllocator* allocator,
                                                      const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChrStatus_ChooseChameleon Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    const ChrHandle handle = args.owner != nullptr ? args.owner->GetCharacterHandle() : ChrHandle();
    // Unlike the disguise itself, the choice is also refused when the context has its permanent
    // bit set.
    if (!in.Has(0, Action::kArgumentBytes) || args.context->permanentBit != 0 || !handle.IsSet())
        return nullptr;
    const zk_int32 candidates[Action::kCandidateCount] = {in.S32(0), in.S32(4), in.S32(8)};
    return SpEffectActionFactory::New<Action>(allocator, args, handle, candidates);
}

SpEffectActionInterface* MakeDestroyOwnerEquipment(ZKKR::ZKAllocator* allocator,
                                                   const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_DestroyOwnerEquipment Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    const zk_int8 type = Action::StateTypeOf(args);
    const zk_uint8 onceBit = in.U8(1);
    // The owner test and the index limit are what Destroy builds on: it uses the owner untested
    // and shifts by the index.
    if (!in.Has(0, Action::kArgumentBytes) || args.owner == nullptr ||
        !SpEffect::IsEquipmentStateType(type) || onceBit >= Action::kOnceBitCount)
        return nullptr;
    return SpEffectActionFactory::New<Action>(allocator, args, type, in.U8(0), onceBit);
}

SpEffectActionInterface* MakeCordialFlask(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_CordialFlask Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    if (!in.Has(0, Action::kArgumentBytes)) return nullptr;
    // Decided once, at creation. For an owner without an appearance object the action still runs
    // for its time but leaves the inventory alone.
    const bool inventory = args.owner != nullptr && args.owner->GetAppearanceObject() != nullptr;
    // The float comes from byte 4 and the integer from byte 0, so the order here is not that of
    // the argument bytes.
    return SpEffectActionFactory::New<Action>(allocator, args, in.F32(4), in.S32(0), inventory);
}

SpEffectActionInterface* MakeMultiplayTerminateRequest(ZKKR::ZKAllocator* allocator,
                                                       const SpEffectHandlerArgs& args) {
    if (NetGetMultiplayManager() == nullptr) return nullptr;
    return SpEffectActionFactory::New<SpEffectActionImpl_MultiplayTerminateRequest>(allocator, args);
}

SpEffectActionInterface* MakeCoolTimeReset(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    // Execute and the destructor test the manager again, because having it now does not mean it is
    // still there later.
    if (NetGetMultiplayManager() == nullptr) return nullptr;
    return SpEffectActionFactory::New<SpEffectActionImpl_CoolTimeReset>(allocator, args);
}

SpEffectActionInterface* MakeTimeShorteningResident(ZKKR::ZKAllocator* allocator,
                                                    const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_TimeShorteningResident Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    if (!in.Has(0, Action::kArgumentBytes)) return nullptr;
    // The kind is a single byte and the amount a float at byte 4; bytes 1 to 3 are not read.
    return SpEffectActionFactory::New<Action>(allocator, args, in.U8(0), in.F32(4));
}

SpEffectActionInterface* MakeTimeShorteningExec(ZKKR::ZKAllocator* allocator,
                                                const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_TimeShorteningExec Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    if (!in.Has(0, Action::kArgumentBytes)) return nullptr;
    return SpEffectActionFactory::New<Action>(allocator, args, in.U8(0));
}

SpEffectActionInterface* MakePermissionTimeExtend(ZKKR::ZKAllocator* allocator,
                                                  const SpEffectHandlerArgs& args) {
    // Reads nothing from the argument bytes, so there is no length to check.
    return SpEffectActionFactory::New<SpEffectActionImpl_PermissionTimeExtend>(allocator, args);
}

SpEffectActionInterface* MakeTimeExtend(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_TimeExtend Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    if (!in.Has(0, Action::kArgumentBytes)) return nullptr;
    return SpEffectActionFactory::New<Action>(allocator, args, in.F32(0));
}

}  // namespace SpEffectActionMakers
