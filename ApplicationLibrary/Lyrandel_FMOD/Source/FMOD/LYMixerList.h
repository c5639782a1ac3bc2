// Mixers: event-system events used as buses. Each mixer's DSP output feeds other mixers or the
// master output through a connection with an 8 x 8 input-to-speaker level matrix whose levels
// are parameters, fixed or driven by the RPC table; cues connect into a mixer's input DSP. The
// list owns the mixers and the file block; a mixer used by cues is never released.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FMOD {
class DSP;
class DSPConnection;
class Event;
class EventSystem;
class ChannelGroup;
}  // namespace FMOD

namespace ZKLY {

class LYMessageRingBuffer;
class LYParameter;
class LYRpcTable;
class LYMixerList;

// The parameter objects of a level list, with the level entries they came from.
struct LYLevelList {
    std::vector<const zk_uint8*> entries;
    std::vector<LYParameter*> parameters;
    bool dynamic = false;

    // One parameter per entry that makes one: fixed, or RPC when its curve and entry exist.
    void Build(const zk_uint8* output, LYRpcTable* rpc);
    void Clear();
    // True when any parameter changed.
    bool Update();
    // matrix[speaker][input] from the current values.
    void Fill(zk_float32 matrix[8][8]) const;
};

class LYMixer {
public:
    LYMixer(const zk_uint8* nameEntry, const zk_uint8* record) : nameEntry(nameEntry), record(record) {}
    ~LYMixer();

    void Build(LYRpcTable* rpc, FMOD::EventSystem* eventSystem);
    void ConnectOutputs(LYMixerList& list);
    void Recompute();
    // Stops and frees the event; false, keeping the mixer, while cues use it.
    bool Release();

    zk_uint16 GetId() const;
    FMOD::Event* GetEvent() const { return event; }
    FMOD::DSP* GetDspHead() const { return head; }
    FMOD::DSP* GetInputDsp() const { return input; }
    bool IsDynamic() const { return dynamic; }
    void AddUse() { ++useCount; }
    void RemoveUse() { if (useCount > 0) --useCount; }
    zk_uint32 GetUseCount() const { return useCount; }
    FMOD::DSPConnection* GetConnection(zk_uint32 output) const {
        return output < outputs.size() ? outputs[output].connection : nullptr;
    }

private:
    struct Output {
        const zk_uint8* record;
        LYLevelList levels;
        FMOD::DSPConnection* connection = nullptr;
    };
    void OpenEvent(FMOD::EventSystem* eventSystem);
    void SetLevels(Output& output);
    void DropOutputs();

    const zk_uint8* nameEntry;
    const zk_uint8* record;
    FMOD::Event* event = nullptr;
    FMOD::ChannelGroup* group = nullptr;
    FMOD::DSP* head = nullptr;
    FMOD::DSP* input = nullptr;
    std::vector<Output> outputs;
    bool dynamic = false;
    zk_uint32 useCount = 0;
};

class LYMixerList {
public:
    virtual ~LYMixerList();

    // What the mixers are built over; the ring takes the retried loads.
    void SetContext(LYRpcTable* rpc, LYMessageRingBuffer* ring);
    void SetEventSystem(FMOD::EventSystem* system) { eventSystem = system; }

    // Takes the file block. Null fails; a refused file is freed and fails. While the current
    // mixers cannot all be released, the load is posted again (class 1 operation 11) and answered
    // as accepted.
    virtual bool Load(void* file);
    // From the last mixer to the first; false at the first one still used (it and the ones
    // before it stay). The file goes with the last mixer.
    virtual bool Release();
    virtual void Update(zk_float32 dt);
    // Every mixer whose event has a parameter of the name sets it to the value.
    virtual void SetEventParameter(const char* name, zk_float32 value);

    // The input DSP of the first mixer with the id; for 0 the master group's DSP head.
    FMOD::DSP* FindDsp(zk_uint16 id);
    LYMixer* Find(zk_uint16 id);
    zk_uint32 GetMixerCount() const { return static_cast<zk_uint32>(mixers.size()); }
    LYMixer* GetMixer(zk_uint32 index) { return index < mixers.size() ? mixers[index] : nullptr; }

private:
    std::vector<LYMixer*> mixers;
    void* block = nullptr;
    LYRpcTable* rpc = nullptr;
    LYMessageRingBuffer* ring = nullptr;
    FMOD::EventSystem* eventSystem = nullptr;
};

}  // namespace ZKLY
