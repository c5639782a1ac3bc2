// A cue is one playing event as the game sees it: the event's name, an optional emitter that
// places it, and the group the group commands address. The cue is built and registered on the
// calling thread; its event is bound later on the sound thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLY {

class ILYEmitter;

class ILYCue {
public:
    static constexpr zk_uint32 kNameCapacity = 256;
    static constexpr zk_uint32 kNoGroup = 0xFFFFFFFFu;

    ILYCue();
    // Drops the cue's reference on its emitter.
    virtual ~ILYCue();
    // Starts loading the bound event, to play from the position (milliseconds).
    virtual void Prepare(zk_uint32 startPosition) = 0;
    // Frees the cue to the heap that owns it.
    virtual void Destroy() = 0;

    // Copies the name into the zero-filled buffer, cut to 255 characters so it stays terminated
    // (the binding reads no more than that).
    void SetName(const char* text);
    const char* GetName() const { return name; }
    zk_uint32 GetNameLength() const;
    // Holds one reference on the emitter (null clears); a previously attached emitter is released.
    void SetEmitter(ILYEmitter* value);
    ILYEmitter* GetEmitter() const { return emitter; }
    void SetGroup(zk_uint32 value) { group = value; }
    zk_uint32 GetGroup() const { return group; }

    ILYCue(const ILYCue&) = delete;
    ILYCue& operator=(const ILYCue&) = delete;

protected:
    char name[kNameCapacity];
    ILYEmitter* emitter;
    zk_uint32 group;
};

}  // namespace ZKLY
