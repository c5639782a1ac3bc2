// A remembered target: its handle with the cached target and, for a character target whose entity
// is a character, the cached character. Refresh drops a target that no longer resolves, is
// released, inactive or dead. Resolves through the world's target manager. Main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Target/TargetCtrl.h"

class CharacterCtrl;
class TargetManager;

class TargetRef {
public:
    // Team relation codes IsRelation tests.
    static constexpr zk_int32 kRelationCode0 = 0;
    static constexpr zk_int32 kRelationCode1 = 1;

    TargetRef() = default;
    // Remembers the target (null clears).
    void Set(TargetCtrl* target);
    void Clear() { Set(nullptr); }
    void Refresh();

    TargetHandle GetHandle() const { return m_handle; }
    TargetCtrl* GetTarget() const { return m_target; }
    CharacterCtrl* GetCharacter() const { return m_character; }
    bool IsCharacterTarget() const;
    // The relation from the observer's team type to the target character's equals the code;
    // false without a cached character.
    bool IsRelation(const CharacterCtrl* observer, zk_int32 code) const;
    bool IsClass2Target() const;
    // The cached character has special effect 31280000 or 60370000 active.
    bool HasMarkEffect() const;

    // The world's manager that Set and Refresh resolve through (null outside a world).
    static TargetManager* WorldManager();
    // A character's team type as targets answer it (GetTeamType); 255 for null.
    static zk_uint8 TeamTypeOf(const CharacterCtrl* character);

private:
    TargetHandle m_handle = 0;
    TargetCtrl* m_target = nullptr;
    CharacterCtrl* m_character = nullptr;
};
