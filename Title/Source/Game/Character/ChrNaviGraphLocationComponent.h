// The character's place on the navigation graph: the location component answering with the
// character's position (the origin without a character) and its handle word as the key. Stand-in
// for the character's own component until it lands (delete with it): its start only records.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/NaviGraphLocationComponent.h"

class CharacterCtrl;

class ChrNaviGraphLocationComponent : public NaviGraphLocationComponent {
public:
    explicit ChrNaviGraphLocationComponent(CharacterCtrl* character) : m_character(character) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The character's position; (0, 0, 0, 1) without a character.
    void GetLocationPosition(Vector4* out) const override;
    zk_int32 GetLocationKey() const override;
    bool SkipUpdate() const override { return false; }
    bool IsStaticLocation() const override { return false; }

    // The component's own start after activation.
    void Start();
    bool IsStarted() const { return m_started; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    CharacterCtrl* m_character;
    bool m_started = false;
};

// The route-search flags the navigation layer derives from the second word of a character's
// common parameter row. Stand-in until the navigation layer lands (delete with it): the word as is.
zk_uint32 NvDeriveSearchFlags(zk_uint32 commonWord);
