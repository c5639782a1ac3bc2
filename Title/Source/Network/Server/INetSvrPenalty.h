// The multiplay penalty as the online service properties drive it: they reset it with themselves,
// tick it every frame and carry it in the online record of the save data. The multiplayer layer
// keeps the penalty itself (it reads the session and the network parameters) and hands it to the
// properties through their host.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct NetSvrOnlineSaveRecord;

class INetSvrPenalty {
public:
    virtual ~INetSvrPenalty() = default;
    virtual void Reset() = 0;
    virtual void Update(zk_float32 frameTime) = 0;
    // The penalty's bytes of the record (the other bytes are left as they are).
    virtual void Save(NetSvrOnlineSaveRecord& record) const = 0;
    virtual void Load(const NetSvrOnlineSaveRecord& record) = 0;
};
