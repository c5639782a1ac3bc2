/*
 * Places a map object for a character in two steps. A request flag stores the object id and dummy
 * polygon, and a status flag triggers the placement, in the same update or a later one. Bind must
 * supply a character before Update has any effect.
 */
#include "Title/Source/Game/Character/Action/ChrObjGenerateCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"

ChrObjGenerateCtrl::~ChrObjGenerateCtrl() = default;

bool ChrObjGenerateCtrl::Bind(CharacterCtrl* character) {
    m_character = character;
    return character != nullptr;
}

void ChrObjGenerateCtrl::Unbind() {}

void ChrObjGenerateCtrl::Update(zk_float32 /*dt*/) {
    if (m_character == nullptr) return;
    if (const ChrRequestRecord* request = m_character->GetRequestRecord(0)) {
        if ((request->flags & ChrRequestRecord::kFlagObjGenerate) != 0) {
            // Kept in members because the trigger may come after the request flag has gone.
            m_objectId = request->generateObjectId;
            m_dummyPoly = request->generateDummyPoly;
        }
    }
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr || !status->GetStatusFlag(ChrStatusFlag::ObjGenerate)) return;
    Generate();
    // Cleared even when Generate returned early, so a placement that failed is not retried on the
    // next update.
    status->SetStatusFlag(ChrStatusFlag::ObjGenerate, false);
}

void ChrObjGenerateCtrl::Generate() {
    if (m_objectId == 0) return;
    const GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr || game->GetCurrentMapId() == -1) return;
    MapEntity* object = maps->FindMapObject(game->GetCurrentMapId(), m_objectId);
    if (object == nullptr || object->objectState == 2) return;
    // With dummy polygon 0 the object is enabled where it already stands.
    if (m_dummyPoly != 0) {
        // The character's own matrix where its model lacks the dummy polygon.
        Matrix44 at = m_character->GetWorldMatrix();
        // The matrix is preloaded with the character's own, which stays in place if the lookup
        // writes nothing.
        m_character->GetDummyPolyMatrix(m_dummyPoly, &at, true);
        object->SetMatrix(at);
        object->NotifyPhysicsMoved();
    }
    object->SetEnabled(true, true);
    if (object->hasPhysics) {
        MapEntity::PhysicsReset record;
        record.reset = 1;
        record.index = -1;
        object->ResetPhysics(record);
    }
}
