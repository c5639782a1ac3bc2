/*
 * Keeps a list of map parts keyed by entity address and answers questions about them. Set adds or
 * replaces an entry, and the getters look it up through Find and give a neutral value when there
 * is none. One list, made on first use, serves all callers until it is reset.
 */
#include "Title/Source/Game/Character/ChrPhysicalProxyStandIns.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

// The result points into the vector, so it is good only until Clear or a Set that adds an entry.
// The entity serves as an address to compare and is not dereferenced.
const ChrProxyMapPart* ChrProxyMapParts::Find(const GameEntity* entity) const {
    if (entity == nullptr) return nullptr;
    for (const auto& entry : m_parts)
        if (entry.first == entity) return &entry.second;
    return nullptr;
}

ChrProxyMapPart& ChrProxyMapParts::Set(const GameEntity* entity, const ChrProxyMapPart& part) {
    for (auto& entry : m_parts) {
        if (entry.first == entity) {
            entry.second = part;
            return entry.second;
        }
    }
    m_parts.emplace_back(entity, part);
    return m_parts.back().second;
}

zk_int32 ChrProxyMapParts::GetParamType(const GameEntity* entity) const {
    const ChrProxyMapPart* part = Find(entity);
    return part != nullptr ? part->paramType : -1;
}

zk_uint16 ChrProxyMapParts::GetMapId(const GameEntity* entity) const {
    const ChrProxyMapPart* part = Find(entity);
    return part != nullptr ? part->mapId : 0;
}

zk_int16 ChrProxyMapParts::GetMaterialId(const GameEntity* entity, zk_int32 partIndex) const {
    const ChrProxyMapPart* part = Find(entity);
    // Any index from 0 up gives the part's one material; a negative index gives -1 even for a
    // known part.
    return part != nullptr && partIndex >= 0 ? part->materialId : static_cast<zk_int16>(-1);
}

GameEntity* ChrProxyMapParts::FindLinkedPart(const GameEntity* hit) const {
    const ChrProxyMapPart* part = Find(hit);
    return part != nullptr ? part->linkedPart : nullptr;
}

bool ChrProxyMapParts::IsIgnoredBy(const GameEntity* entity, const CharacterCtrl* character) const {
    (void)character;
    const ChrProxyMapPart* part = Find(entity);
    return part != nullptr && part->ignoredByCharacters;
}

bool ChrProxyMapParts::IsMovingSupport(const GameEntity* entity) const {
    const ChrProxyMapPart* part = Find(entity);
    return part != nullptr && part->movingSupport;
}

bool ChrProxyMapParts::GetSupportPoint(const GameEntity* entity, zk_uint32 subId, Vector4* out) const {
    (void)subId;
    const ChrProxyMapPart* part = Find(entity);
    // All three tests come before the write, so a refused call leaves the caller's point as it
    // was.
    if (part == nullptr || !part->movingSupport || out == nullptr) return false;
    *out = part->supportPoint;
    return true;
}

bool ChrProxyMapParts::ReportsMovement(const GameEntity* entity) const {
    const ChrProxyMapPart* part = Find(entity);
    return part != nullptr && part->movingSupport && part->reportsMovement;
}

ChrProxyMapParts& GetChrProxyMapParts() {
    static ChrProxyMapParts parts;
    return parts;
}

void ResetChrPhysicalProxyStandIns() {
    GetChrProxyMapParts().Clear();
}
