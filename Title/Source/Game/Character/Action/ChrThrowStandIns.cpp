/*
 * Records throw starts, looks up grab rows and answers obstruction queries. Two function-local
 * statics hold the shared state: the map of placed rows and the pointer to the installed answers.
 * A grab look-up tries the map before the character manager, while a box query is packed into one
 * record and handed to the answers, or reported as clear when none are installed.
 */
#include "Title/Source/Game/Character/Action/ChrThrowStandIns.h"

#include <cstdio>
#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterManager.h"
#include "Title/Source/Game/Character/Action/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/World/ChrAttributeTable.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

void ChrThrowSubRecord::StartThrow(const Vector4& direction, const Vector4& scaledDirection, zk_int32 value) {
    ChrStandInLog(GetName(), "StartThrow");
    // The count tells repeated throws apart, since each call overwrites the values of the one
    // before.
    ++throwCount;
    throwDirection = direction;
    throwScaledDirection = scaledDirection;
    throwValue = value;
}

std::map<zk_int32, const void*>& GetChrPlacedGrabRows() {
    static std::map<zk_int32, const void*> rows;
    return rows;
}

const void* ChrFindGrabParam(zk_int32 id) {
    const auto& rows = GetChrPlacedGrabRows();
    const auto it = rows.find(id);
    // A row placed as null still counts as found and hides the manager's row for that id.
    if (it != rows.end()) return it->second;
    GameManager* game = GetGameManager();
    CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    return characters ? characters->GetGrabParam(id) : nullptr;
}

namespace ChrThrowStandInsDetail {
ChrThrowServiceAnswers*& ServiceAnswers() {
    static ChrThrowServiceAnswers* answers = nullptr;
    return answers;
}
}  // namespace ChrThrowStandInsDetail

void SetChrThrowServiceAnswers(ChrThrowServiceAnswers* answers) { ChrThrowStandInsDetail::ServiceAnswers() = answers; }

bool ChrQueryThrowBox(const Vector4& position, const Vector4& direction, const Vector4& extents,
                      zk_int32 layer, bool* hit) {
    ChrThrowServiceAnswers* answers = ChrThrowStandInsDetail::ServiceAnswers();
    bool obstructed = false;
    // On this path hit is left unwritten, so callers must check the return value before reading
    // it. A null hit is accepted from callers that only need the return value.
    if (answers != nullptr && !answers->QueryThrowBox({position, direction, extents, layer}, &obstructed))
        return false;
    if (hit) *hit = obstructed;
    return true;
}
