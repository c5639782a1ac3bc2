/*
 * Turns special-effect instructions into what the player sees and hears: visuals on the body or
 * weapons, icons and a reaction sound. The makers read the arguments and build the actions; after
 * that Execute does the running work and reports whether the action is still alive. Lasting
 * visuals are taken down both when the effect ends and in the destructor, so an action destroyed
 * early leaves none behind. A basic visual with a priority is created through OnSfxPriority when
 * it lasts, while Execute only keeps it in step with its show test.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectVisualActions.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Model/Effect/ChrWepSfxCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionFactory.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionMakers.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace SpEffectVisualActionsDetail {

// The priority byte that stands for the instruction's carried byte.
constexpr zk_uint8 kCarriedPriority = 255;

// The hit-point percentage is at most the ratio (false without a character).
bool VitalsAtMost(const SpEffectOwner* owner, zk_float32 ratio) {
    const ChrHpCtrl* hp = owner != nullptr ? owner->GetHpCtrl() : nullptr;
    return hp != nullptr && hp->GetHpPercent() <= ratio;
}

}  // namespace SpEffectVisualActionsDetail

// ---- Effect visual

SpEffectActionImpl_Basic_Sfx::SpEffectActionImpl_Basic_Sfx(const SpEffectHandlerArgs& args,
                                                           const Params& params)
    : SpEffectActionImplBase(args, 0.0f, 0.0f),
      m_params(params),
      m_slot(IsLasting() ? kLastingSlot : kSingleSlot) {}

// Only a lasting visual is removed with its action; a single one is left to play on after the
// action is gone. If Execute has already deleted the visual, the handle is -1 and this does
// nothing.
SpEffectActionImpl_Basic_Sfx::~SpEffectActionImpl_Basic_Sfx() {
    if (IsLasting()) DeleteVisual();
}

bool SpEffectActionImpl_Basic_Sfx::ShowTest() const {
    const CharacterCtrl* character = GetOwner() != nullptr ? GetOwner()->GetCharacter() : nullptr;
    if (character == nullptr || character->GetVisibilityFlags() != 0) return false;
    // Condition 1 adds the hit-point test; with any other value a visible character is enough.
    return m_params.condition != 1 || SpEffectVisualActionsDetail::VitalsAtMost(GetOwner(), m_params.ratio);
}

// Acts only when the test and the handle disagree, so repeated calls neither create a second
// visual nor delete twice. GetOwner() needs no null check in the first branch because ShowTest is
// true only with an owner.
void SpEffectActionImpl_Basic_Sfx::UpdateVisual() {
    const bool show = ShowTest();
    if (show && m_handle < 0) {
        CharacterSfxSlotCtrl* slots = GetOwner()->GetSfxSlotCtrl();
        const zk_int32 handle =
            slots != nullptr ? slots->CreateSlotSfx(m_slot, m_params.effectId, m_params.dummyPolyId, false, 0.0f, 0) : -1;
        // Every failed creation is stored as -1, so the next call tries again.
        m_handle = handle >= 0 ? handle : -1;
    } else if (!show && m_handle >= 0) {
        DeleteVisual();
    }
}

void SpEffectActionImpl_Basic_Sfx::DeleteVisual() {
    if (m_handle < 0) return;
    CharacterSfxSlotCtrl* slots = GetOwner() != nullptr ? GetOwner()->GetSfxSlotCtrl() : nullptr;
    if (slots != nullptr) slots->DeleteSfxByHandleId(m_handle);
    // The handle is dropped even when the slot controller is gone, which keeps later calls from
    // using it again.
    m_handle = -1;
}

bool SpEffectActionImpl_Basic_Sfx::Execute() {
    if (IsLasting()) {
        if (!IsEffectAlive()) {
            DeleteVisual();
            return false;
        }
        // A visual with a priority is shown by the priority pass; here it only follows its test.
        if (m_handle >= 0 || m_params.priority == 0) UpdateVisual();
        return true;
    }
    // A single visual stays alive only until it has been created once: while the test or the
    // creation fails, the action returns true and tries again on the next call. The handle may
    // already be set here by OnSfxPriority, and then no second visual is made.
    if (m_handle >= 0) return false;
    UpdateVisual();
    return m_handle < 0;
}

// Priority 0 means the visual takes no part in the contest, and neither does one whose show test
// fails at the moment.
zk_int32 SpEffectActionImpl_Basic_Sfx::GetSfxPriority(const SpEffectActionQuery& query) const {
    if (query.category != SpEffectActionQuery::kCategorySfxPriority)
        return SpEffectActionCommon::GetSfxPriority(query);
    return m_params.priority != 0 && ShowTest() ? m_params.priority : kNoSfxPriority;
}

// The lower number wins. With an own priority of 5, a best of 3 deletes the visual; a best of 5
// creates it while bits is 0 and deletes it when a bit is set. The result says only whether the
// priorities match, not whether a visual is showing.
bool SpEffectActionImpl_Basic_Sfx::OnSfxPriority(zk_int32 best, zk_uint32 bits) {
    if (m_params.priority == 0 || GetOwner() == nullptr || GetOwner()->GetSfxSlotCtrl() == nullptr)
        return false;
    const zk_int32 own = m_params.priority;
    if (m_handle >= 0) {
        const CharacterCtrl* character = GetOwner()->GetCharacter();
        const bool hidden = character == nullptr || character->GetVisibilityFlags() != 0;
        if (hidden || best < own || (best == own && bits != 0)) DeleteVisual();
    }
    // A hidden character's visual, just deleted above, does not come back here, because
    // UpdateVisual runs ShowTest again. The hit-point condition of a visual that stays is left to
    // Execute.
    if (m_handle < 0 && bits == 0 && best == own) UpdateVisual();
    return best == own;
}

// ---- Full-body visual

SpEffectActionImpl_FullBodySfx::~SpEffectActionImpl_FullBodySfx() {
    // Nothing records that the visual was stopped, so after Execute has ended a lasting one this
    // asks the owner to stop it a second time.
    if (m_lasting && GetOwner() != nullptr) GetOwner()->StopFullBodySfx();
}

bool SpEffectActionImpl_FullBodySfx::Execute() {
    // A visual that does not last was started by the maker and needs no further care, so its
    // action ends on the first run.
    if (!m_lasting) return false;
    if (IsEffectAlive()) return true;
    // The owner is used unchecked because MakeFullBodySfx refuses to build the action without one.
    GetOwner()->StopFullBodySfx();
    return false;
}

// ---- Weapon effect

SpEffectActionImpl_Special_WeaponSfx::~SpEffectActionImpl_Special_WeaponSfx() {
    // If the effect was never started there is nothing to take out of the weapon slot.
    if (!m_started || GetOwner() == nullptr) return;
    if (ChrWepSfxCtrl* weapons = GetOwner()->GetWepSfxCtrl()) weapons->RemoveSlot(m_side);
}

bool SpEffectActionImpl_Special_WeaponSfx::Execute() {
    if (!m_started) {
        const zk_uint8 type = GetStateType();
        // The state type is read as an unsigned byte, so 252 and 253 are the types -4 and -3.
        // Types 26 and -4 select 1, 27 and -3 select 2, and all others 0.
        m_hand = m_side = type == 26 || type == 252 ? 1 : type == 27 || type == 253 ? 2 : 0;
        ChrWepSfxCtrl* weapons = GetOwner() != nullptr ? GetOwner()->GetWepSfxCtrl() : nullptr;
        // Without a weapon controller the action counts as started and stops trying. When CanShow
        // refuses, m_started stays 0 instead and the next run asks again.
        if (weapons == nullptr) {
            m_started = 1;
        } else if (weapons->CanShow(m_hand)) {
            // The request does not take the floats in the order of the instruction: +4 goes to
            // step, +16 to curve, +8 and +12 to the start and end fractions, and +20 to jitter.
            ChrWepSfxRequest request;
            request.step = m_params.a;
            request.curve = m_params.d;
            request.startFraction = m_params.b;
            request.endFraction = m_params.c;
            request.jitter = m_params.e;
            weapons->SetEffect(m_hand, m_side, m_params.effectId, request);
            m_started = 1;
        }
    }
    return IsEffectAlive();
}

// ---- Effect icon

bool SpEffectActionImpl_DisplayIcon::Execute() {
    SpEffectCtrl* controller = GetController();
    if (controller == nullptr || !IsEffectAlive()) return false;
    // The icon is added again on each run for as long as the effect lives, and nothing here
    // withdraws it. A mode other than 0 or 1 shows no icon but still keeps the action alive.
    if (m_mode == 0 || (m_mode == 1 && SpEffectVisualActionsDetail::VitalsAtMost(GetOwner(), m_ratio)))
        controller->AddDisplayIcon(m_iconId);
    return true;
}

// ---- Reaction sound

zk_int8 SpEffectActionImpl_ChrStatus_SearchSound::Advance(zk_float32 dt) {
    // Execute only compares this countdown with 0, so the time between sounds passes here.
    m_countdown -= dt;
    return SpEffectActionImplBase::Advance(dt);
}

bool SpEffectActionImpl_ChrStatus_SearchSound::HasTargetInRange() const {
    const CharacterCtrl* character = GetOwner() != nullptr ? GetOwner()->GetCharacterIfLive() : nullptr;
    const CharacterLockTargetCtrl* lockTargets =
        GetOwner() != nullptr ? GetOwner()->GetCharacterWord744() : nullptr;
    if (character == nullptr || lockTargets == nullptr) return false;
    Vector4 own;
    character->GetPosition(&own);
    // The range is a horizontal circle compared in squares, which saves the root; height has its
    // own band. With range 10, offsets of 6 and 7 give 85, below 100, and count, while 6 and 8
    // give exactly 100 and do not.
    const zk_float32 rangeSquared = m_params.range * m_params.range;
    for (const LockTargetEntry* entry = lockTargets->GetFirstEntry(); entry != nullptr; entry = entry->next) {
        const TargetCtrl* locked = CharacterLockTargetCtrl::ResolveTarget(entry->target);
        const CharacterCtrlBase* target =
            CastGameEntity<CharacterCtrlBase>(locked != nullptr ? locked->GetEntity() : nullptr);
        // An entry whose target no longer resolves, or is not a character, is passed over and the
        // search goes on.
        if (target == nullptr) continue;
        Vector4 position;
        target->GetPosition(&position);
        const zk_float32 dy = position.y - own.y;
        if (dy < -m_params.heightBelow || dy > m_params.heightAbove) continue;
        const zk_float32 dx = position.x - own.x;
        const zk_float32 dz = position.z - own.z;
        if (dx * dx + dz * dz < rangeSquared) return true;
    }
    return false;
}

bool SpEffectActionImpl_ChrStatus_SearchSound::Execute() {
    if (m_countdown >= 0.0f) return true;
    // HasTargetInRange is true only with an owner, which is why GetOwner() is used unchecked
    // inside.
    if (m_localPlayer && HasTargetInRange()) {
        Sound::SoundPlayback* sounds = Sound::GetSoundPlayback();
        const CharacterCtrl* character = GetOwner()->GetCharacterIfLive();
        if (sounds != nullptr && character != nullptr) {
            Vector4 position;
            character->GetPosition(&position);
            sounds->PlaySoundAt(Sound::SoundID(0, m_params.soundId), position, Sound::kGroupGame);
        }
    }
    GameWorld* game = GetGameWorld();
    const zk_float32 u = game != nullptr ? game->GetRandom().GetFloat() : 0.0f;
    // The wait starts over whether or not a sound was played, so a target that arrives just after
    // a miss waits for the next turn. With bounds 5 and 15 and u 0.25 the wait is 7.5; without a
    // game world it is the least interval. Characters other than the local player draw a random
    // number too.
    m_countdown = m_params.leastInterval + (m_params.mostInterval - m_params.leastInterval) * u;
    return true;
}

// ---- Makers

namespace SpEffectActionMakers {

SpEffectActionInterface* MakeBasicSfx(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_Basic_Sfx Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    if (!in.Has(0, Action::kArgumentBytes) || args.owner == nullptr ||
        args.owner->GetSfxSlotCtrl() == nullptr)
        return nullptr;
    Action::Params params;
    params.effectId = in.S32(0);
    params.dummyPolyId = in.U8(4);
    params.lasting = in.U8(5);
    params.priority = in.U8(6);
    // The value 255 takes the priority from the request that applied the effect. Requests built by
    // SpEffectRequest::Make carry 0, which takes the visual out of the priority contest and lets
    // Execute show it directly.
    if (params.priority == SpEffectVisualActionsDetail::kCarriedPriority)
        params.priority = args.context->carriedByte;
    params.condition = in.U8(7);
    params.ratio = in.F32(8);
    return SpEffectActionFactory::New<Action>(allocator, args, params);
}

SpEffectActionInterface* MakeFullBodySfx(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_FullBodySfx Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    if (!in.Has(0, Action::kArgumentBytes) || args.owner == nullptr) return nullptr;
    Action* action = SpEffectActionFactory::New<Action>(allocator, args, in.S32(4) == 1);
    // Started only once the action exists, so a failed allocation cannot leave a lasting visual
    // running with no action to stop it.
    if (action != nullptr) args.owner->StartFullBodySfx(in.S32(0));
    return action;
}

SpEffectActionInterface* MakeSpecialWeaponSfx(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_Special_WeaponSfx Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    // A missing owner is accepted here, since Execute and the destructor check for it themselves.
    if (!in.Has(0, Action::kArgumentBytes)) return nullptr;
    Action::Params params;
    params.effectId = in.S32(0);
    params.a = in.F32(4);
    params.b = in.F32(8);
    params.c = in.F32(12);
    params.d = in.F32(16);
    params.e = in.F32(20);
    return SpEffectActionFactory::New<Action>(allocator, args, params);
}

SpEffectActionInterface* MakeDisplayIcon(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_DisplayIcon Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    if (!in.Has(0, Action::kArgumentBytes)) return nullptr;
    return SpEffectActionFactory::New<Action>(allocator, args, in.S32(0), in.U8(4), in.F32(8));
}

SpEffectActionInterface* MakeChrStatusSearchSound(ZKKR::ZKAllocator* allocator,
                                                  const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChrStatus_SearchSound Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    // The owner is required because its role is asked below, once; the answer stays fixed for the
    // life of the action.
    if (!in.Has(0, Action::kArgumentBytes) || args.owner == nullptr) return nullptr;
    Action::Params params;
    params.range = in.F32(0);
    params.heightAbove = in.F32(4);
    params.heightBelow = in.F32(8);
    params.leastInterval = in.F32(12);
    params.mostInterval = in.F32(16);
    params.soundId = in.S32(20);
    // Only the local player (role 0) hears it.
    return SpEffectActionFactory::New<Action>(allocator, args, params, args.owner->IsNotColumn1Zero());
}

}  // namespace SpEffectActionMakers
