/*
 * Runs a character's item use from the request to the end of its animation. Each update steps a
 * small state machine, publishes its phase to the status record, applies the item's effect when
 * the record asks for it, and fades the use speed. Starting a use reserves the pieces in the
 * inventory, applying the effect spends them, and ending or refusing it drops what is still
 * reserved. A character without an inventory takes the same path with no bookkeeping. Two request
 * counters are raised for the length of a use, and a latch for each keeps raises and lowers
 * paired.
 */
#include "Title/Source/Game/Character/Action/ChrItemCtrl.h"

#include <algorithm>

#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Action/ChrItemStandIns.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActServices.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

// The rows come from the item tables, whose fixed row sizes hold every field read here.
namespace ChrItemCtrlDetail {
using ChrMotionReads::RowF32;
using ChrMotionReads::RowI32;
using ChrMotionReads::RowU8;
// The latch byte allows one raise per use, however often a chained start comes through here. With
// a null record the latch stays clear, so no lower follows for a raise that did not happen.
void Raise(ChrStatusRecord* status, zk_int32 counter, zk_uint8* raised) {
    if (*raised != 0 || status == nullptr) return;
    RaiseStatusCounter(status, counter);
    *raised = 1;
}
// Lowers only what this control raised itself, so counts held by others stay untouched. The latch
// clears even when the record is gone.
void Lower(ChrStatusRecord* status, zk_int32 counter, zk_uint8* raised) {
    if (*raised == 0) return;
    *raised = 0;
    LowerStatusCounter(status, counter);
}
// The effect bytes are two neighbouring single bytes and the speed scale is a 4-byte float, hence
// the + 2 and + 4.
static_assert(ChrItemCtrl::kItemEffectBytesAt + 2 <= ChrItemSelection::kItemRowSize &&
                  ChrItemCtrl::kItemSpeedScaleAt + 4 <= ChrItemSelection::kItemRowSize,
              "item rows hold every field the use reads");
// The flask test reads the row's item type id.
static_assert(ItemParamRow::kItemTypeId.offset + 4 <= ChrItemSelection::kItemRowSize,
              "item rows hold the item type id");
static_assert(ChrItemCtrl::kUsageCategoryAt + 1 <= ChrItemSelection::kUsageRowSize,
              "usage rows hold every field the use reads");
}  // namespace ChrItemCtrlDetail

ChrItemCtrl::~ChrItemCtrl() {
    ClearRows();
    m_owner = nullptr;
}

bool ChrItemCtrl::Initialize(CharacterCtrl* owner) {
    if (owner == nullptr) return false;
    m_owner = owner;
    return true;
}

// Drops only the row pointers; the owner stays set until destruction or another Initialize.
zk_int32 ChrItemCtrl::Finalize() {
    ClearRows();
    return 0;
}

// The rows are borrowed from the item tables, so they are forgotten here, not freed.
void ChrItemCtrl::ClearRows() {
    m_paramRow = nullptr;
    m_usageRow = nullptr;
}

zk_int32 ChrItemCtrl::MapUseCategory(zk_int32 usageCategory) {
    switch (usageCategory) {
        case 1:
            return 1;
        case 2:
            return 3;
        case 3:
            return 0;
        default:
            return 2;
    }
}

FeManager* ChrItemCtrl::GetFrontEnd() const {
    // A front end set on this object takes precedence over the game's own.
    if (m_frontEnd != nullptr) return m_frontEnd;
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetFeManager() : nullptr;
}

// Needs a non-null owner and row. With a scaled rate of 1.2, an equipment factor of 0.5 and a row
// scale of 1.5 the speed is 0.9; without a calculator it is the row scale alone.
zk_float32 ChrItemCtrl::UseSpeed(const void* paramRow) const {
    const ChrGameParamCalculator* calculator = m_owner->GetGameParamCalculator();
    const zk_float32 rate =
        calculator != nullptr ? calculator->GetSpeedScaledRate() * calculator->GetEquipFactor() : 1.0f;
    return rate * ChrItemCtrlDetail::RowF32(paramRow, kItemSpeedScaleAt);
}

// Every refusal comes before the first write to the status record and before the rows, kind and id
// are replaced, so a refused chained start leaves those of the running use as they were.
bool ChrItemCtrl::StartItemUse(zk_int32 kind, zk_int32 itemId, zk_int32 quantity) {
    using namespace ChrItemCtrlDetail;
    if (m_owner == nullptr) return false;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status == nullptr) return false;
    if (GetInventory() != nullptr) {
        // A plain use selects no entry and skips the usability test, so it neither reserves nor
        // spends pieces.
        if (kind == kKindQuickItem || kind == kKindTargetRecord) SelectItem(kind, itemId, quantity);
        if (kind != kKindPlain && !IsSelectionUsable()) return RefuseStart(kind);
    }
    ChrItemSelection selection;
    if (m_selectionSource != nullptr) m_selectionSource->GetItemSelection(&selection);
    // All three records are dereferenced below without another check.
    if (selection.paramRow == nullptr || selection.usageRow == nullptr ||
        selection.animationRecord == nullptr)
        return RefuseStart(kind);
    const bool onLadder = status->GetStatusFlag(ChrStatusFlag::LadderAttached);
    // On a ladder only items whose animation record allows it can be used.
    if (onLadder && (selection.animationRecord->flags & ChrItemAnimationRecord::kFlagLadderUse) == 0)
        return RefuseStart(kind);

    const void* row = selection.paramRow;
    const void* usage = selection.usageRow;
    status->itemUseSpeed = UseSpeed(row);
    for (zk_int32 i = 0; i < 3; ++i)
        status->itemAnimationWords[i] = RowI32(row, kItemAnimationAt + 4 * static_cast<zk_uint32>(i));
    // An immediate use replaces the first animation word only; the other two keep the row's
    // values.
    if (selection.immediate) status->itemAnimationWords[0] = kImmediateAnimation;
    if (!onLadder) {
        status->itemUseMotion = RowI32(usage, kUsageMotionAt);
        status->itemHandWord = 0;
    } else {
        status->itemUseMotion = RowI32(usage, kUsageLadderMotionAt);
        // The idle pose on the ladder picks the hand: 2 for the left node, 1 for the right. With
        // neither active, the word is reset only while the use window counter is 0, so a use
        // chained inside the window keeps the hand it began with.
        if (ChrMotionReads::IsNodeActive(m_owner, kNodeLadderIdleLeft))
            status->itemHandWord = 2;
        else if (ChrMotionReads::IsNodeActive(m_owner, kNodeLadderIdleRight))
            status->itemHandWord = 1;
        else if (status->requestCounters[kCounterUseWindow] == 0)
            status->itemHandWord = 0;
    }
    status->itemCategoryWord = RowU8(usage, kUsageCategoryAt);
    if (ChrType::IsPlayerClass(ChrType::FromCharacter(m_owner))) {
        // The raw category above is written for every character; the remapped one and the action
        // counter are for player classes only.
        status->itemUseCategory = MapUseCategory(RowU8(usage, kUsageCategoryAt));
        Raise(status, kCounterAction, &m_actionCounterRaised);
    }
    status->itemUseByte = 1;
    status->SetStatusFlag(ChrStatusFlag::ItemImmediate, selection.immediate);
    if (GetInventory() != nullptr) {
        const InventoryEntry* quickItem =
            kind == kKindQuickItem ? GetInventory()->GetEntry(GetInventory()->GetSelectedQuickItemIndex())
                                   : nullptr;
        // A quick-item request carries no id of its own (it arrives as -1), so the id comes from
        // the selected slot's entry, or is 0 when that slot has none.
        const zk_int32 countedId = kind != kKindQuickItem ? itemId
                                   : quickItem != nullptr ? quickItem->itemId
                                                          : 0;
        status->itemCountWord = GetInventory()->CountHeld(countedId, kHeldInList);
    }
    status->SetStatusFlag(ChrStatusFlag::ItemExtraWord, selection.extraWord != 0);

    m_paramRow = row;
    m_usageRow = usage;
    m_useKind = static_cast<zk_uint8>(kind);
    m_itemId = itemId;
    m_chained = 0;
    // With an inventory, an immediate use gives up its reservation at once and skips kUsing. The
    // callers leave this state alone, since StepState moves to kUsing only from kIdle.
    if (selection.immediate && GetInventory() != nullptr) {
        GetInventory()->ClearPendingItem();
        m_useState = kWaitNodeEnd;
    }
    return true;
}

// Sources are read in rising priority: the target record comes last and overwrites what the
// manipulator asked for. While chaining, the quick item has a bit of its own.
void ChrItemCtrl::ReadRequest(bool chaining, zk_int32* kind, zk_int32* itemId, zk_int32* quantity) {
    *kind = kKindNone;
    *itemId = -1;
    *quantity = 0;
    const ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
    const bool quickBit =
        manipulator != nullptr && manipulator->TestBit2(chaining ? kBitChainQuickItem : kBitUseQuickItem);
    if (quickBit) {
        if (GetInventory() != nullptr) {
            // The player's quick item goes through the front end, which asks for the use itself.
            const zk_int32 quickItem = GetInventory()->GetSelectedQuickItemUseId();
            // The kind stays kKindNone on this path, so no use starts from the button itself.
            // During a running use the dialog opens only for the item already in use.
            if (!chaining || quickItem == m_itemId)
                if (FeManager* frontEnd = GetFrontEnd()) frontEnd->ShowItemUseCheckDialog(quickItem, 1);
        } else if (!chaining) {
            *kind = kKindQuickItem;
        }
    } else if (manipulator != nullptr && manipulator->TestBit3(kBitUseItem)) {
        *kind = kKindPlain;
    }
    // A request in the target record is honoured whether or not a manipulator exists.
    const ChrTargetRecord* target = m_owner->GetTargetRecord();
    if (target != nullptr && (target->requestFlags & ChrTargetRecord::kRequestItem) != 0) {
        *kind = kKindTargetRecord;
        *itemId = target->itemRequestId;
        *quantity = target->itemRequestQuantity;
    }
}

// Handles one state per call. A normal use goes from kIdle to kUsing, to kWaitNodeEnd once the use
// window closes, to kEnding once the animation node stops, and back to kIdle. Each change is acted
// on at the next update, so the status record shows every phase for at least one frame.
void ChrItemCtrl::StepState() {
    using namespace ChrItemCtrlDetail;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status == nullptr) return;
    switch (m_useState) {
        case kIdle: {
            zk_int32 kind, itemId, quantity;
            ReadRequest(false, &kind, &itemId, &quantity);
            if (kind == kKindNone || !StartItemUse(kind, itemId, quantity)) return;
            Raise(status, kCounterItem, &m_itemCounterRaised);
            // An immediate use has already passed the use window.
            if (m_useState == kIdle) m_useState = kUsing;
            return;
        }
        case kWaitNode:
            if (ChrMotionReads::IsNodeActive(m_owner, kNodeItemUse)) return;
            status->itemUseByte = 1;
            m_useState = kUsing;
            return;
        case kUsing: {
            // Worked out again each frame, so a change in the calculator's rates shows during the
            // use. Once the effect was applied or a use was chained, the speed is a plain 1.
            if (m_paramRow != nullptr) status->itemUseSpeed = m_chained != 0 ? 1.0f : UseSpeed(m_paramRow);
            // The counter is above 0 while the use window is open; at 0 no further use can be
            // chained.
            if (status->requestCounters[kCounterUseWindow] == 0) {
                m_useState = kWaitNodeEnd;
                return;
            }
            if (!status->GetStatusFlag(ChrStatusFlag::Falling)) {
                zk_int32 kind, itemId, quantity;
                ReadRequest(true, &kind, &itemId, &quantity);
                const ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
                if (manipulator != nullptr && manipulator->TestBit2(kBitChainFlag))
                    status->SetStatusFlag(ChrStatusFlag::ItemHold, true);
                // StartItemUse clears m_chained, so it has to be set after the call. An immediate
                // chained use may already have moved the state to kWaitNodeEnd, which is left as
                // it is.
                if (kind != kKindNone && StartItemUse(kind, itemId, quantity)) m_chained = 1;
            } else {
                // Falling blanks the animation words and removes the item's effect, but the state
                // stays kUsing until the window counter reaches 0.
                for (zk_int32& word : status->itemAnimationWords) word = 0;
                if (CharacterSfxSlotCtrl* slots = m_owner->GetSfxSlotCtrl())
                    GetChrTimeActServices()->DeleteSlotSfx(slots, kItemSfxSlot);
            }
            return;
        }
        case kWaitNodeEnd:
            if (!ChrMotionReads::IsNodeActive(m_owner, kNodeItemUse)) m_useState = kEnding;
            return;
        case kEnding:
            EndItemUse();
            return;
        default:
            return;
    }
}

// Acts on the status record's one-shot request for the effect. StepState runs before it, so a
// request that arrives in the frame the use ended finds kind kKindNone and is merely cleared.
void ChrItemCtrl::ApplyItemEffect() {
    using namespace ChrItemCtrlDetail;
    if (m_owner == nullptr) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status == nullptr || status->itemUseRequest == 0) return;
    // Cleared before the early returns below, so one request leads to one attempt at most.
    status->itemUseRequest = 0;
    m_chained = 1;
    if (m_useKind != kKindQuickItem && m_useKind != kKindTargetRecord) return;
    zk_int32 quantity = 1;
    if (GetInventory() != nullptr) {
        // Pieces are spent before the effect is added; when none could be taken, no effect
        // follows.
        quantity = TakeSelectedQuantity();
        if (quantity < 1) return;
    } else if (ChrType::GetTraits(ChrType::FromCharacter(m_owner)).column3 != 0) {
        return;
    }
    ChrSpEffectCtrl* effects = m_owner->GetSpEffectCtrl();
    if (m_paramRow == nullptr || effects == nullptr) return;
    SpEffectRequest request;
    // The flask's effect follows its level, not its row.
    const zk_int32 replacement =
        GetInventory() != nullptr && ItemInventory2::IsFlaskRow(m_paramRow) ? GetInventory()->GetFlaskEffect() : 0;
    // A replacement of 0 means the row's own effect applies. The flask's effect counts once,
    // whatever quantity was taken.
    if (replacement != 0) {
        request.effectId = replacement;
        request.count = 1;
        request.key = -1.0f;
        request.stateTypeIndex = SpEffect::GetStateTypeIndex(0);
        request.overlapMode = 1;
        request.carriedByte = 0;
    } else {
        request.effectId = RowI32(m_paramRow, kItemEffectAt);
        request.count = quantity;
        request.key = -1.0f;
        // The row byte is read as signed, so 255 becomes -1 before the lookup.
        request.stateTypeIndex =
            SpEffect::GetStateTypeIndex(static_cast<zk_int8>(RowU8(m_paramRow, kItemStateTypeAt)));
        request.overlapMode = RowU8(m_paramRow, kItemEffectBytesAt);
        request.carriedByte = RowU8(m_paramRow, kItemEffectBytesAt + 1);
    }
    // Clears this one bit and keeps the request's other flags.
    request.flags &= static_cast<zk_uint8>(~SpEffectRequest::kFlagPermanent);
    effects->AddSpEffect(request);
}

// Null means a use without bookkeeping, which callers test for. SelectItem, IsSelectionUsable and
// TakeSelectedQuantity use the result unchecked and may run only after such a test.
ItemInventory2* ChrItemCtrl::GetInventory() const {
    if (!m_usesGameInventory) return m_inventory;
    // Looked up at each use: the game releases its inventory when the world goes.
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetItemInventory() : nullptr;
}

bool ChrItemCtrl::RefuseStart(zk_int32 kind) {
    // A refused start reserves nothing. Only the kinds that select an item reserved one: a refused
    // use without inventory bookkeeping leaves a running use's reservation alone.
    if ((kind == kKindQuickItem || kind == kKindTargetRecord) && GetInventory() != nullptr)
        GetInventory()->ClearPendingItem();
    return false;
}

void ChrItemCtrl::SelectItem(zk_int32 kind, zk_int32 itemId, zk_int32 quantity) {
    // The quick item is the entry in the selected quick slot; an item asked for by the target
    // record is the bag's entry of that item.
    m_selectedIndex = kind == kKindQuickItem ? GetInventory()->GetSelectedQuickItemIndex()
                                             : GetInventory()->FindEntryIndexOf(itemId);
    // The index can be negative when nothing matches; IsSelectionUsable then refuses the start and
    // RefuseStart clears the reservation.
    GetInventory()->SetPendingItem(m_selectedIndex, quantity);
}

bool ChrItemCtrl::IsSelectionUsable() const {
    // The index is tested first, so a negative one does not reach IsEntryUsable.
    return m_selectedIndex >= 0 && GetInventory()->HasPendingItem() &&
           GetInventory()->IsEntryUsable(m_selectedIndex);
}

zk_int32 ChrItemCtrl::TakeSelectedQuantity() {
    const InventoryEntry* entry = GetInventory()->GetEntry(m_selectedIndex);
    // The id is copied before the pending item is consumed, so nothing after that relies on the
    // entry.
    const zk_int32 itemId = entry != nullptr ? entry->itemId : 0;
    const zk_int32 pieces = GetInventory()->ConsumePendingItem();
    // What the pending use did not spend itself (items without the reusable bit) goes one piece
    // a use. The flask's use spends one of its charges, never the flask.
    if (pieces > 0 && itemId > 0 && !ItemInventory2::IsFlaskRow(m_paramRow))
        GetInventory()->ConsumeOneUnlessReusable(itemId);
    return pieces;
}

// Fades the speed factor between 1 and the usage row's slowest value while the slow counter asks
// for it. With a slowest value of 0.4, a time of 0.5 and frames of 0.1, each step takes off 0.6 /
// 0.5 * 0.1 = 0.12, so 0.4 is reached in about five frames.
void ChrItemCtrl::StepSpeedFade(zk_float32 frameTime) {
    using namespace ChrItemCtrlDetail;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status == nullptr) return;
    const zk_int32 slowCounter = status->requestCounters[kCounterSlowEffect];
    zk_float32& factor = status->itemUseSpeedFactor;
    // Outside kUsing the factor jumps straight back to 1 with no recovery phase.
    if (m_useState != kUsing || m_paramRow == nullptr || m_usageRow == nullptr) {
        m_fadeState = kFadeNone;
        factor = 1.0f;
    } else if (m_fadeState == kFadeNone) {
        // Slowing begins only from kFadeNone, so a counter raised during a recovery waits until
        // the factor is back at 1.
        if (slowCounter != 0) m_fadeState = kFadeSlowing;
    }
    if (m_useState == kUsing && m_usageRow != nullptr) {
        if (m_fadeState == kFadeSlowing) {
            const zk_float32 slowest = RowF32(m_usageRow, kUsageSlowestAt);
            const zk_float32 time = RowF32(m_usageRow, kUsageSlowTimeAt);
            // A slow time of 0 or less goes to the slowest value at once, which avoids the
            // division.
            factor = time > 0.0f ? factor - (1.0f - slowest) / time * frameTime : slowest;
            factor = std::min(std::max(factor, slowest), 1.0f);
            // The counter must be 0 in two steps running, so a gap of one frame does not end the
            // slowing.
            if (slowCounter == 0 && m_previousSlowCounter == 0) {
                m_fadeState = kFadeRecovering;
                // Remembering the depth makes a recovery last the full recovery time from any
                // level. Stopped at 0.7, the amount is 0.3, and a time of 0.3 with frames of 0.1
                // adds 0.1 per frame.
                m_fadeAmount = 1.0f - factor;
            }
        } else if (m_fadeState == kFadeRecovering) {
            const zk_float32 time = RowF32(m_usageRow, kUsageRecoveryTimeAt);
            // A recovery time of 0 recovers at once rather than dividing by it.
            factor = time > 0.0f ? factor + m_fadeAmount / time * frameTime : 1.0f;
            factor = std::min(std::max(factor, 0.0f), 1.0f);
            if (factor >= 1.0f) m_fadeState = kFadeNone;
        }
    }
    // Stored last, because the test above needs the value from the step before.
    m_previousSlowCounter = slowCounter;
}

// The order matters: the phase, the effect and the fade all work from the state StepState has just
// reached. The quick slot advances last, after this frame's request was read with the old
// selection.
void ChrItemCtrl::Update(zk_float32 frameTime) {
    if (m_owner == nullptr) return;
    StepState();
    // The item-use animation reads the phase from the status record.
    if (ChrStatusRecord* status = m_owner->GetStatusRecord()) status->itemUsePhase = m_useState;
    ApplyItemEffect();
    StepSpeedFade(frameTime);
    const ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
    if (GetInventory() != nullptr && manipulator != nullptr && manipulator->TestBit2(kBitAdvanceQuickSlot))
        GetInventory()->NextQuickItem();
}

// Ends a use from any state but kIdle without waiting for the animation. The factor and the fade
// are reset here because EndItemUse does not touch them.
void ChrItemCtrl::CancelItemUse() {
    if (m_owner == nullptr || m_useState == kIdle) return;
    if (ChrStatusRecord* status = m_owner->GetStatusRecord()) status->itemUseSpeedFactor = 1.0f;
    m_fadeState = kFadeNone;
    EndItemUse();
}

// The shared way back to kIdle for finished and cancelled uses. It accepts a missing owner or
// status record, and then still clears the latches and its own state.
void ChrItemCtrl::EndItemUse() {
    using namespace ChrItemCtrlDetail;
    ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    Lower(status, kCounterAction, &m_actionCounterRaised);
    Lower(status, kCounterItem, &m_itemCounterRaised);
    // A use that ends before its effect keeps its pieces.
    if (GetInventory() != nullptr) GetInventory()->ClearPendingItem();
    // Forgets the selection, so a later use cannot pass the usability test with an old index.
    m_selectedIndex = -1;
    m_useState = kIdle;
    m_useKind = kKindNone;
    m_itemId = -1;
    ClearRows();
}
