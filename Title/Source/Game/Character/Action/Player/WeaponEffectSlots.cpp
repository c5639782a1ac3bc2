/*
 * Keeps two effect slots for weapon actions and plays them through a host. A setter fills a slot
 * but starts nothing; Update then watches the motion record's words and starts or stops the
 * effect, and attack events or StopAll can end it earlier. A slot's kind picks the words it
 * follows, its start kind picks where the effect hangs, and its handle is the only link to the
 * running effect. Bind must come before the setters. The game's own host, at the end, forwards to
 * the character's and the hands' effect slots.
 */
#include "Title/Source/Game/Character/Action/Player/WeaponEffectSlots.h"

#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Equip/WeaponEffectHost.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmEffectSlots.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrEquipSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"

namespace WeaponEffectSlotsDetail {

// Builds the value byte by byte, low byte first, so the row needs no alignment: 10 27 00 00 in hex
// gives 10000.
zk_int32 ReadI32(const zk_uint8* p) {
    return static_cast<zk_int32>(static_cast<zk_uint32>(p[0]) | static_cast<zk_uint32>(p[1]) << 8 |
                                 static_cast<zk_uint32>(p[2]) << 16 | static_cast<zk_uint32>(p[3]) << 24);
}

bool IsWeaponModel(zk_uint8 startKind) {
    return startKind == WeaponEffectSlots::kStartWeaponHand0 || startKind == WeaponEffectSlots::kStartWeaponHand1;
}

zk_int32 WeaponHand(zk_uint8 startKind) {
    return startKind == WeaponEffectSlots::kStartWeaponHand1 ? 1 : 0;
}

}  // namespace WeaponEffectSlotsDetail

// Forgets the handles without ending their effects; StopAll is the call that ends them.
void WeaponEffectSlots::Init() {
    m_character = nullptr;
    m_host = nullptr;
    m_slots[0] = Slot{};
    m_slots[1] = Slot{};
    m_spare = 0;
}

bool WeaponEffectSlots::Bind(CharacterCtrl* chr, WeaponEffectHost* host) {
    // Weapon effects live on the appearance's hand slots, so a character without an appearance is
    // refused and an earlier binding stays as it was.
    if (chr == nullptr || chr->GetAppearance() == nullptr) return false;
    m_character = chr;
    m_host = host != nullptr ? host : GetGameWeaponEffectHost();
    return true;
}

bool WeaponEffectSlots::TypeAllowsEffects() const {
    return m_character != nullptr && ChrType::GetTraits(ChrType::FromCharacter(m_character)).bodyEffects != 0;
}

void WeaponEffectSlots::SetFromParam(const void* effectRow, zk_uint32 rowSize, zk_int32 owner, zk_int32 hand) {
    // The size test covers the end of the second entry, and every read below stays inside the two
    // entries. On refusal both slots keep what they had.
    if (effectRow == nullptr || rowSize < kEntry1At + kEntrySize || !TypeAllowsEffects()) return;
    const zk_uint8* row = static_cast<const zk_uint8*>(effectRow);
    for (zk_int32 i = 0; i < 2; ++i) {
        Slot& slot = m_slots[i];
        // Must run before the fields are written: it ends the old effect by the old kind and cut,
        // then resets the whole slot.
        Stop(slot);
        const zk_uint8* entry = row + (i == 0 ? kEntry0At : kEntry1At);
        slot.effectId = WeaponEffectSlotsDetail::ReadI32(entry + kEntryIdAt);
        slot.owner = owner;
        slot.kind = kKindActionWord;
        // The byte is unsigned, so 255 becomes dummy 255 and not -1.
        slot.dummyPoly = static_cast<zk_int16>(entry[hand == 1 ? kEntryDummyHand1At : kEntryDummyHand0At]);
        slot.cut = entry[kEntryCutAt] != 0 ? 1 : 0;
        const zk_uint8 type = entry[kEntryTypeAt];
        if (type == 0) {
            slot.startKind = hand == 1 ? kStartWeaponHand1 : kStartWeaponHand0;
        } else if (type == 1) {
            slot.startKind = kStartCharacterDummy;
        } else {
            slot.startKind = kStartCharacter;
        }
    }
}

void WeaponEffectSlots::SetWeaponEffect(zk_int32 effectId, zk_int32 owner, zk_int32 dummyPoly, zk_int32 hand) {
    if (!TypeAllowsEffects()) return;
    // Only the slot of the given hand is replaced; any hand other than 1 uses slot 0.
    Slot& slot = m_slots[hand == 1 ? 1 : 0];
    Stop(slot);
    slot.effectId = effectId;
    slot.owner = owner;
    slot.kind = kKindStartWord;
    slot.startKind = hand == 1 ? kStartWeaponHand1 : kStartWeaponHand0;
    slot.dummyPoly = static_cast<zk_int16>(dummyPoly);
    slot.cut = 0;
}

// Does not check whether the slot is already running, so callers test that first; a second start
// would overwrite the handle and lose the first effect.
void WeaponEffectSlots::Start(Slot& slot) {
    if (slot.effectId == 0 || m_character == nullptr || m_host == nullptr) return;
    zk_int32 handle = -1;
    switch (slot.startKind) {
        case kStartCharacter:
            // The -1 stands for no particular dummy; the game's host replaces it with its owner
            // dummy.
            handle = m_host->CreateCharacterEffect(m_character, slot.effectId, -1);
            break;
        case kStartCharacterDummy:
            handle = m_host->CreateCharacterEffect(m_character, slot.effectId, slot.dummyPoly);
            break;
        case kStartWeaponHand0:
        case kStartWeaponHand1:
            handle = m_host->CreateWeaponEffect(m_character, WeaponEffectSlotsDetail::WeaponHand(slot.startKind),
                                                slot.effectId, slot.dummyPoly);
            break;
        default:
            break;
    }
    // The handle is -1 when the start kind is unknown or the game's host could create nothing.
    slot.handle = handle;
}

// The slot's own settings choose the ending. An effect from a parameter row fades over kFadeTime
// unless its cut byte is set; one from SetWeaponEffect has no fade and is ended at once.
void WeaponEffectSlots::Stop(Slot& slot) {
    if (slot.IsRunning() && m_character != nullptr && m_host != nullptr) {
        const bool fade = slot.kind == kKindActionWord && slot.cut == 0;
        if (WeaponEffectSlotsDetail::IsWeaponModel(slot.startKind)) {
            m_host->EndWeaponEffect(m_character, WeaponEffectSlotsDetail::WeaponHand(slot.startKind), slot.handle,
                                    fade, fade ? kFadeTime : 0.0f);
        } else if (fade) {
            m_host->EndCharacterEffect(m_character, slot.handle, WeaponEffectHost::EndMode::Fade, kFadeTime);
        } else if (slot.cut != 0) {
            m_host->EndCharacterEffect(m_character, slot.handle, WeaponEffectHost::EndMode::Cut, 0.0f);
        } else {
            m_host->EndCharacterEffect(m_character, slot.handle, WeaponEffectHost::EndMode::Release, 0.0f);
        }
    }
    // Runs for idle slots as well and clears the id, owner and kind along with the handle, so the
    // slot has to be filled again by a setter before it can play anew.
    slot = Slot{};
}

void WeaponEffectSlots::Update() {
    if (m_character == nullptr) return;
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    if (motion == nullptr) return;
    // A missing action control or one of another class gives null here, which counts as no event
    // move.
    const PlayerActionCtrl* action = dynamic_cast<const PlayerActionCtrl*>(m_character->GetActionCtrl());
    const bool eventMove = action != nullptr && action->IsEventMove();
    for (Slot& slot : m_slots) {
        if (slot.effectId == 0) continue;
        if (slot.kind == kKindActionWord) {
            if (motion->weaponEffectWord != 0) {
                // Word pairs (effect, special action) show the rule: (1, 1) starts the effect, (0,
                // 1) keeps it running, and (0, 0) stops it. The effect thus outlasts its own word
                // until the action is over.
                if (!slot.IsRunning()) Start(slot);
            } else if (motion->specialActionWord == 0 && slot.IsRunning()) {
                Stop(slot);
            }
        } else if (slot.kind == kKindStartWord) {
            // The start word only triggers. Once the effect runs, the special-action word alone
            // keeps it alive, even if the start word is still set.
            if (motion->weaponEffectStartWord != 0 && !slot.IsRunning()) {
                Start(slot);
            } else if (motion->specialActionWord == 0) {
                if (slot.IsRunning()) Stop(slot);
            }
            // Tested again because the branch above may have just stopped the slot. The visibility
            // is sent in every update, so a weapon effect is hidden during an event move and comes
            // back after it.
            if (slot.IsRunning() && WeaponEffectSlotsDetail::IsWeaponModel(slot.startKind) && m_host != nullptr) {
                m_host->ShowWeaponEffect(m_character, WeaponEffectSlotsDetail::WeaponHand(slot.startKind), slot.handle,
                                         !eventMove);
            }
        }
    }
}

void WeaponEffectSlots::StopMatching(const PlayerAttackEvent& event) {
    for (Slot& slot : m_slots) {
        if (!slot.IsRunning() || slot.owner != event.attackId) continue;
        // Hand code -2 belongs to hand 0 and -1 to hand 1. With both hands running effects of the
        // same attack, code -1 stops only hand 1. Effects on the character itself need just the
        // matching attack id.
        if (slot.startKind == kStartWeaponHand0 && event.handCode != -2) continue;
        if (slot.startKind == kStartWeaponHand1 && event.handCode != -1) continue;
        Stop(slot);
    }
}

void WeaponEffectSlots::StopKind1() {
    for (Slot& slot : m_slots) {
        if (slot.IsRunning() && slot.kind == kKindActionWord) Stop(slot);
    }
}

void WeaponEffectSlots::StopAll() {
    Stop(m_slots[0]);
    Stop(m_slots[1]);
    // Cleared last, because Stop needs the character to end the effects. From here on Update and
    // the setters do nothing until the next Bind.
    m_character = nullptr;
}

// ---- The running game's host

namespace WeaponEffectHostDetail {

// The group number the weapon actions' effects carry on the character's and the hands' slots: a
// negative number, so a second effect does not replace the first, and one no other owner of those
// slots uses; the effects are only ever reached by their handle ids.
constexpr zk_int32 kEffectGroup = -16300;

SfxSlotCtrl* CharacterSlots(CharacterCtrl* character) {
    return character != nullptr ? character->GetSfxSlotCtrl() : nullptr;
}

ChrEquipSfxSlotCtrl* HandSlots(CharacterCtrl* character, zk_int32 hand) {
    // The hand is checked first because it indexes kHandEntries below.
    if (character == nullptr || (hand != 0 && hand != 1)) return nullptr;
    ChrAsmCtrl* assembly = character->GetAppearance();
    ChrAsmEffectSlots* slots = assembly != nullptr ? assembly->GetEffectSlots() : nullptr;
    return slots != nullptr ? slots->GetEntry(ChrAsmEffectSlots::kHandEntries[hand]) : nullptr;
}

// Holds no state: each call looks the slots up again from the character, so a changed or missing
// appearance is noticed at once and the call then does nothing or returns -1.
class GameHost final : public WeaponEffectHost {
public:
    zk_int32 CreateCharacterEffect(CharacterCtrl* character, zk_int32 effectId, zk_int32 dummyPoly) override {
        SfxSlotCtrl* slots = CharacterSlots(character);
        // Start turns away only id 0, so negative ids from a row end here.
        if (slots == nullptr || effectId <= 0) return -1;
        const zk_int32 dummy = dummyPoly < 0 ? SfxSlotCtrl::kOwnerDummyA : dummyPoly;
        return slots->CreateSlotSfx(kEffectGroup, effectId, dummy, false, 0.0f, 0);
    }
    void EndCharacterEffect(CharacterCtrl* character, zk_int32 handle, EndMode mode, zk_float32 fadeTime) override {
        SfxSlotCtrl* slots = CharacterSlots(character);
        if (slots == nullptr || handle == -1) return;
        switch (mode) {
            case EndMode::Fade:
                slots->EndSfxByHandleId(handle, fadeTime);
                break;
            case EndMode::Cut:
                slots->ForceDeleteSfxByHandleId(handle);
                break;
            case EndMode::Release:
                slots->DeleteSfxByHandleId(handle);
                break;
        }
    }
    zk_int32 CreateWeaponEffect(CharacterCtrl* character, zk_int32 hand, zk_int32 effectId,
                                zk_int32 dummyPoly) override {
        ChrEquipSfxSlotCtrl* slots = HandSlots(character, hand);
        if (slots == nullptr || effectId <= 0) return -1;
        return slots->CreateSfx(effectId, dummyPoly, kEffectGroup, 0);
    }
    void EndWeaponEffect(CharacterCtrl* character, zk_int32 hand, zk_int32 handle, bool fade,
                         zk_float32 fadeTime) override {
        ChrEquipSfxSlotCtrl* slots = HandSlots(character, hand);
        if (slots == nullptr || handle == -1) return;
        // Hand slots know only two endings; a cut is an immediate delete.
        if (fade)
            slots->EndSfxByHandleId(handle, fadeTime);
        else
            slots->ForceDeleteSfxByHandleId(handle);
    }
    void ShowWeaponEffect(CharacterCtrl* character, zk_int32 hand, zk_int32 handle, bool shown) override {
        if (ChrEquipSfxSlotCtrl* slots = HandSlots(character, hand)) slots->ShowSfxByHandleId(handle, shown);
    }
};

}  // namespace WeaponEffectHostDetail

WeaponEffectHost* GetGameWeaponEffectHost() {
    // Built on the first call and shared by every caller, who must not delete it; sharing works
    // because the host has no data members.
    static WeaponEffectHostDetail::GameHost host;
    return &host;
}
