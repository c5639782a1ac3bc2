// Multichannel level sets: each spreads a cue's channels over the speakers with an 8 x 8 matrix
// of parameters (fixed or RPC-driven). The list owns the sets and the file block; cues count
// their use of a set, and a set in use is never released.
#pragma once

#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYMixerList.h"

namespace FMOD {
class ChannelGroup;
class System;
}  // namespace FMOD

namespace ZKLY {

class LYMultiChannelSet {
public:
    explicit LYMultiChannelSet(const zk_uint8* record) : record(record) {}
    ~LYMultiChannelSet() { levels.Clear(); }

    // All outputs' levels in one list.
    void Build(LYRpcTable* rpc);
    void Update();
    // Sets every channel's speaker levels from the first output. Nothing without a connection,
    // or when not forced and unchanged, when the set has no output, or when the parameter count
    // differs from the first output's level count.
    void Apply(const void* connection, FMOD::ChannelGroup* group, bool force, FMOD::System* system);

    zk_uint16 GetId() const;
    bool HasRpc() const { return levels.dynamic; }
    bool IsChanged() const { return changed; }
    zk_uint32 GetParameterCount() const { return static_cast<zk_uint32>(levels.parameters.size()); }
    void AddUse() { ++useCount; }
    void RemoveUse() { if (useCount > 0) --useCount; }
    zk_uint32 GetUseCount() const { return useCount; }

private:
    const zk_uint8* record;
    LYLevelList levels;
    bool changed = false;
    zk_uint32 useCount = 0;
};

class LYMultiChannelData {
public:
    virtual ~LYMultiChannelData();

    void SetContext(LYRpcTable* rpc, LYMessageRingBuffer* ring);
    // Takes the file block. Null fails; a refused file is freed and fails. While a set is still
    // used, the load is posted again (class 1 operation 21) and answered as accepted.
    virtual bool Load(void* file);
    // False while a set is used; otherwise every set and the file go.
    virtual bool Unload();
    virtual void Update(zk_float32 dt);

    LYMultiChannelSet* Find(zk_uint16 id);
    zk_uint32 GetSetCount() const { return static_cast<zk_uint32>(sets.size()); }

private:
    std::vector<LYMultiChannelSet*> sets;
    void* block = nullptr;
    LYRpcTable* rpc = nullptr;
    LYMessageRingBuffer* ring = nullptr;
};

}  // namespace ZKLY
