// Stand-in for: target reference
// A remembered target as the AI's groups and coordination keep it, until the target reference
// lands: the target itself (the stand-in's targets have no handles), dropped by Refresh once the
// target is inactive, and the character when the target's entity is one. A test keeps a target
// alive while it is held. Delete when the target reference lands (its header takes this one's
// place in the includes).
#pragma once

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Target/TargetStandIn.h"

class TargetRef {
public:
    void Set(TargetCtrl* target) {
        m_target = target;
        m_character = target != nullptr ? CharacterCtrl::CastFrom(target->GetEntity()) : nullptr;
    }
    void Clear() { Set(nullptr); }
    void Refresh() {
        if (m_target != nullptr && !m_target->IsActive()) Clear();
    }
    TargetCtrl* GetTarget() const { return m_target; }
    CharacterCtrl* GetCharacter() const { return m_character; }
    // The stand-in's targets have no class-2 answer.
    bool IsClass2Target() const { return false; }

private:
    TargetCtrl* m_target = nullptr;
    CharacterCtrl* m_character = nullptr;
};
