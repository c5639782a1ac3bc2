// The character's place on the navigation graph: the location component by which the navigation
// system knows where a character stands (its position, the navigation area of what it stands on)
// and the nearest part of the area's graph. Added by the character when it builds its
// components; an owner that is not a character answers the origin and no area. Main thread and
// the location update group's workers read it; it writes only the location value, at set-up.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Entity/NaviGraphLocationComponent.h"

class CharacterCtrl;

class ChrNaviGraphLocationComponent : public NaviGraphLocationComponent {
public:
    // The search around the character: radius and the most parts looked at.
    static constexpr zk_float32 kNearestPartRadius = 20.0f;
    // The callers name a limit of 40 candidates; the nearest-part search examines every candidate
    // the kd-tree gives, so the limit takes no part.
    static constexpr zk_int32 kNearestPartLimit = 40;
    // The capability bits character code searches with.
    static constexpr zk_uint32 kNearestPartBits = 0x28;

    explicit ChrNaviGraphLocationComponent(CharacterCtrl* character) : m_character(character) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The owner's position when the owner is a character; (0, 0, 0, 1) otherwise.
    void GetLocationPosition(Vector4* out) const override;
    // GetAreaKey.
    zk_int32 GetLocationKey() const override { return GetAreaKey(); }
    bool SkipUpdate() const override { return false; }
    bool IsStaticLocation() const override { return false; }

    // -1 without a character owner or its physical proxy. Otherwise the area key of the block
    // slot of the map entity or map hit the proxy stands on, or, when that does not resolve, of
    // the low six bits of the character's placement id.
    zk_int32 GetAreaKey() const;
    // The nearest part of the current area's graph around the owner (radius 20, limit 40); -1
    // without a character owner, game or map manager, area key or graph for the area.
    zk_int32 FindNearestPart() const;
    // The same search around a position: -1 without a game or map manager, area key or graph for
    // the area. Shared by the cut-scene characters' location.
    static zk_int32 FindNearestPartAt(const Vector4& position);
    // Stores FindNearestPart as the location value.
    void UpdateNearestPart() { Activate(FindNearestPart()); }

    // The component's own start after activation.
    void Start();
    bool IsStarted() const { return m_started; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    // The owner entity as a character, or null.
    CharacterCtrl* GetOwnerCharacter() const;

    CharacterCtrl* m_character;
    bool m_started = false;
};

// The bits every character's route-search flags carry beside what its common row gives.
inline constexpr zk_uint32 kNaviAttributeBits = 0x28;

// The navigation class index of a character's size class (the type word of its common parameter
// row): size classes 2 to 7 give 1 to 6, every other value 0. Route searches and location
// searches carry it in their capability bits.
zk_uint32 GetNaviTypeCode(zk_int32 typeWord);
