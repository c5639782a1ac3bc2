// The base of the three sign-set controllers: the own set and the others set of one sign kind,
// made by the controller's factory on the allocator the sign manager gives, stepped each frame,
// and the operations the three share (removal, group removal on leaving a block, counts, room for
// server signs).
//
// Contract: main thread only; Initialize allocates the two sets once, Finalize frees them.
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Sign/SignParam.h"

class SignSet;
class SignWorld;
class SignSetHost;

class SignSetCommonCtrl : public ZKUT::ZKNonCopyable {
public:
    // The set kinds the factory knows.
    static constexpr zk_int32 kOthersSet = 0;
    static constexpr zk_int32 kOwnSet = 1;

    SignSetCommonCtrl(ZKKR::ZKAllocator* allocator, SignWorld* world, SignSetHost* host);
    ~SignSetCommonCtrl() override;

    // Once only (a second call is false and creates nothing): the own set, then the others set;
    // when either fails, everything made is freed and the answer is false.
    virtual bool Initialize();
    virtual void Finalize();
    virtual void Update(zk_float32 dt);
    // The sign of the handle is used (its window opens); false when it is not used.
    virtual bool Use(SignHandle handle) = 0;
    virtual void OnUseEnded(zk_uint32 type) = 0;
    virtual bool OwnsType(zk_uint32 type) const = 0;
    // A set of the controller's record type for the kind (1 own, 0 others), null for another kind
    // or a failed allocation.
    virtual SignSet* CreateSet(zk_int32 kind, ZKKR::ZKAllocator* allocator, zk_uint32 firstSerial,
                               zk_uint32 lastSerial) = 0;

    // Removes the record from whichever set holds it (own first); nothing for null.
    void RemoveSignRecord(SignParam* record);
    // Removes the origin-3 signs of the others set with the area index and group.
    void RemoveGroup(zk_int32 area, zk_uint32 group);
    zk_uint32 CountLiveSigns() const;
    zk_uint32 MakeRoomInOthers(zk_uint32 n);
    // The record of the handle, own set first; null when neither holds it.
    SignParam* FindRecord(SignHandle handle) const;

    bool IsInitialized() const { return m_initialized; }
    SignSet* GetOwnSet() const { return m_ownSet; }
    SignSet* GetOthersSet() const { return m_othersSet; }
    SignWorld* GetWorld() const { return m_world; }
    SignSetHost* GetHost() const { return m_host; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

protected:
    // Frees a set made by CreateSet.
    void DestroySet(SignSet* set);
    // Map id, position, yaw and cell of a record; map id -1 and zeros for null.
    void ReadPlacement(NetSvrSignPlacement* out, const SignParam* record) const;
    // The records of the origin in both sets, own first (area -1: any area).
    void CollectOrigin(zk_uint32 origin, zk_int32 area, std::vector<SignParam*>* out);
    // Adds the origin-2 signs of the map's area to the counts by cell id.
    void CountByCell(zk_int32 mapId, std::map<zk_uint32, zk_int32>* counts);
    // The standing record turned into a placement when its flags hold all the bits and the
    // position lies outside every exclusion area; false leaves the outs untouched.
    bool ProbePlacement(bool refresh, zk_uint32 flags, NetSvrSignPlacement* placement, zk_uint32* floorHandle);

    ZKKR::ZKAllocator* m_allocator;
    bool m_initialized = false;
    SignSet* m_ownSet = nullptr;
    SignSet* m_othersSet = nullptr;
    SignWorld* m_world;
    SignSetHost* m_host;
};
