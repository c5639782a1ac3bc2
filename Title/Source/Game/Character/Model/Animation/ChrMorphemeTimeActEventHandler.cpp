/*
 * Creates and destroys the track objects that a TimeAct player works with.
 * ChrMorphemeTimeActEventHandler picks a controller class from the record's type and hands types
 * it does not list to ChrCreateTimeActTrackCtrl, while CharacterTimeActEventHandler creates no
 * tracks and just holds a reference to a shared object. Tracks are made on m_allocator and
 * DestroyTrack returns them to it, so the allocator must stay the same for as long as a track
 * lives.
 */
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActTracks.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActTrackCtrls.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

TimeActTrack* ChrMorphemeTimeActEventHandler::CreateTrack(TimeActPlayerBase* player,
                                                          const TimeActTrackRecord* track) {
    (void)player;
    // Null is a possible answer of this method, so its caller has to cope with a record that
    // yields no track.
    if (track == nullptr || m_allocator == nullptr) return nullptr;
    ZKKR::ZKAllocator* a = m_allocator;
    // The character may be null: the switch reads through it only after a check, and otherwise
    // passes the pointer on as it is.
    CharacterCtrl* c = m_character;
    switch (track->type) {
        // The sound controller is given the character's sound interface, or null, and not the
        // character itself.
        case kSoundTrack:
            return NewGameObject<ChrMorphemeTimeActTrackSoundCtrl>(
                a, "ChrMorphemeTimeActTrackSoundCtrl", track,
                c != nullptr ? c->GetSoundTrackInterface() : nullptr);
        case kDamageTrack:
            return NewGameObject<ChrMorphemeTimeActTrackDamageCtrl>(a, "ChrMorphemeTimeActTrackDamageCtrl",
                                                                    track, c);
        case kBulletTrack:
            return NewGameObject<ChrMorphemeTimeActTrackBulletCtrl>(a, "ChrMorphemeTimeActTrackBulletCtrl",
                                                                    track, c);
        // The one case that also passes on a value held by the handler, so m_cameraArgument has to
        // be set before the track is created.
        case kCameraTrack:
            return NewGameObject<ChrMorphemeTimeActTrackCameraCtrl>(a, "ChrMorphemeTimeActTrackCameraCtrl",
                                                                    track, c, m_cameraArgument);
        // The braces give the two locals their own scope; without them the later case labels would
        // jump past their initialisation, which C++ rejects.
        case kSfxTrack: {
            SfxSlotCtrl* slots = c != nullptr ? c->GetSfxSlotCtrl() : nullptr;
            SfxSlotCtrl* horizontal = c != nullptr ? c->GetHorizontalSfxSlotCtrl() : nullptr;
            return NewGameObject<ChrMorphemeTimeActTrackSfxCtrl>(a, "ChrMorphemeTimeActTrackSfxCtrl", track,
                                                                 c, slots, horizontal);
        }
        case kFootEffectTrack:
            return NewGameObject<ChrMorphemeTimeActTrackFootEffectCtrl>(
                a, "ChrMorphemeTimeActTrackFootEffectCtrl", track, c);
        case kWeaponTrack:
            return NewGameObject<ChrMorphemeTimeActTrackWeaponCtrl>(a, "ChrMorphemeTimeActTrackWeaponCtrl",
                                                                    track, c);
        case kStaminaTrack:
            return NewGameObject<ChrMorphemeTimeActTrackStaminaCtrl>(a, "ChrMorphemeTimeActTrackStaminaCtrl",
                                                                     track, c);
        case kDamageActionTrack:
            return NewGameObject<ChrMorphemeTimeActTrackDamageActionCtrl>(
                a, "ChrMorphemeTimeActTrackDamageActionCtrl", track, c);
        case kAttackTrack:
            return NewGameObject<ChrMorphemeTimeActTrackAttackCtrl>(a, "ChrMorphemeTimeActTrackAttackCtrl",
                                                                    track, c);
        default:
            break;
    }
    // Reached only by types without a case above. A new case therefore takes its type away from
    // this shared factory.
    return ChrCreateTimeActTrackCtrl(a, track, c);
}

void ChrMorphemeTimeActEventHandler::DestroyTrack(TimeActTrack* track) {
    // Without an allocator CreateTrack makes nothing, so there is nothing to give back here
    // either.
    if (track == nullptr || m_allocator == nullptr) return;
    DeleteGameObject(m_allocator, track);
}

CharacterTimeActEventHandler::CharacterTimeActEventHandler(ZKKR::ZKAllocator* allocator,
                                                           CharacterCtrl* character,
                                                           ZKUT::ZKReferenceCountObject* shared)
    : m_allocator(allocator), m_character(character), m_shared(shared) {
    // Takes a reference of its own, so the shared object stays alive at least as long as this
    // handler, even if the creator drops its reference first.
    if (m_shared != nullptr) m_shared->AddRef();
}

CharacterTimeActEventHandler::~CharacterTimeActEventHandler() {
    // Gives back the constructor's reference; the object lives on while others still hold one.
    ZKUT::DropRef(m_shared);
}

TimeActTrack* CharacterTimeActEventHandler::CreateTrack(TimeActPlayerBase* player,
                                                        const TimeActTrackRecord* track) {
    (void)player;
    (void)track;
    // No track is made for any record, so a player using this handler gets null for each track it
    // asks for.
    return nullptr;
}
