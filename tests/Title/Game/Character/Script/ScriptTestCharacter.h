// A character for the script-host tests: status, attribute and motion-state records of its own,
// placed by its world matrix, and an AI stand-in bound to one.
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/ChrStatusRecord.h"

namespace ScriptTestSupport {

class ScriptTestCharacter : public CharacterCtrl {
public:
    ScriptTestCharacter() : CharacterCtrl(GetGlobalHeapAllocator(), 0u, 1u) {
        m_statusRecord = &status;
        m_attributeRecord = &attributes;
        m_motionStateRecord = &motion;
        Place({0.0f, 0.0f, 0.0f, 1.0f});
    }
    ~ScriptTestCharacter() override {
        m_statusRecord = nullptr;
        m_attributeRecord = nullptr;
        m_motionStateRecord = nullptr;
    }
    // At the position, facing along the horizontal unit direction.
    void Place(const Vector4& position, const Vector4& facing = {0.0f, 0.0f, 1.0f, 0.0f}) {
        Matrix44 matrix = Matrix44::Identity();
        matrix.row[0] = {facing.z, 0.0f, -facing.x, 0.0f};
        matrix.row[2] = facing;
        matrix.row[3] = position;
        SetWorldMatrix(matrix);
    }

    ChrStatusRecord status;
    ChrAttributeRecord attributes;
    ChrMotionStateRecord motion;
};

// An AI bound to its own character of the given kind.
template <class Character = ScriptTestCharacter>
struct ScriptTestAi {
    ScriptTestAi() : ai(nullptr) { ai.character = &character; }
    Character character;
    ChrAi ai;
};

}  // namespace ScriptTestSupport
