// The TimeAct event handlers of a character. ChrMorphemeTimeActEventHandler makes the character's
// track controllers by track type for the TimeAct player over its animation network and destroys
// them on its allocator; a track type it does not know gets no controller, so the rest of the
// entry still plays. CharacterTimeActEventHandler is the plain handler the action controller
// keeps: it makes no tracks and holds a reference on a shared object for its life.
//
// Main thread (or the character's animation task); CreateTrack is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActEventHandler.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKUT {
class ZKReferenceCountObject;
}
class CharacterCtrl;

class ChrMorphemeTimeActEventHandler : public TimeActEventHandler {
public:
    // Track type ids of the factory.
    static constexpr zk_int32 kSoundTrack = 200;
    static constexpr zk_int32 kDamageTrack = 1100;
    static constexpr zk_int32 kBulletTrack = 1150;
    static constexpr zk_int32 kCameraTrack = 1500;
    static constexpr zk_int32 kSfxTrack = 2100;
    static constexpr zk_int32 kFootEffectTrack = 2200;
    static constexpr zk_int32 kWeaponTrack = 2300;
    static constexpr zk_int32 kStaminaTrack = 101000;
    static constexpr zk_int32 kDamageActionTrack = 110000;
    static constexpr zk_int32 kAttackTrack = 120000;

    ChrMorphemeTimeActEventHandler(ZKKR::ZKAllocator* allocator, CharacterCtrl* character)
        : m_allocator(allocator), m_character(character) {}
    ~ChrMorphemeTimeActEventHandler() override = default;
    ChrMorphemeTimeActEventHandler(const ChrMorphemeTimeActEventHandler&) = delete;
    ChrMorphemeTimeActEventHandler& operator=(const ChrMorphemeTimeActEventHandler&) = delete;

    // The controller of the record's track type on the allocator; null for an unknown type, a
    // missing record or allocator, or when the allocator gives no memory.
    TimeActTrack* CreateTrack(TimeActPlayerBase* player, const TimeActTrackRecord* track) override;
    // Destroys a track this handler made (null does nothing).
    void DestroyTrack(TimeActTrack* track) override;
    bool IsEnabled(const TimeActAnimationRecord* animation) override {
        (void)animation;
        return true;
    }
    void OnEvent(const TimeActAnimationRecord* animation) override { (void)animation; }

    // What the camera track is made with (0 until set).
    void SetCameraArgument(zk_int32 argument) { m_cameraArgument = argument; }
    zk_int32 GetCameraArgument() const { return m_cameraArgument; }
    CharacterCtrl* GetCharacter() const { return m_character; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    CharacterCtrl* m_character;
    zk_int32 m_cameraArgument = 0;
};

class CharacterTimeActEventHandler : public TimeActEventHandler {
public:
    // Adds a reference to shared (may be null); the destructor releases it.
    CharacterTimeActEventHandler(ZKKR::ZKAllocator* allocator, CharacterCtrl* character,
                                 ZKUT::ZKReferenceCountObject* shared);
    ~CharacterTimeActEventHandler() override;
    CharacterTimeActEventHandler(const CharacterTimeActEventHandler&) = delete;
    CharacterTimeActEventHandler& operator=(const CharacterTimeActEventHandler&) = delete;

    // No tracks.
    TimeActTrack* CreateTrack(TimeActPlayerBase* player, const TimeActTrackRecord* track) override;
    void DestroyTrack(TimeActTrack* track) override { (void)track; }

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    CharacterCtrl* GetCharacter() const { return m_character; }
    ZKUT::ZKReferenceCountObject* GetShared() const { return m_shared; }

private:
    ZKKR::ZKAllocator* m_allocator;
    CharacterCtrl* m_character;
    ZKUT::ZKReferenceCountObject* m_shared;
};
