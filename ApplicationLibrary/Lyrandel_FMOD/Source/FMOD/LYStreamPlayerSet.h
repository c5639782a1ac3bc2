// Players of raw sound that the game produces at run time (voice chat): 16-bit mono PCM written
// in pieces into one ring per player and pulled by the event system through a user DSP played at
// 11025 Hz. Open, Close and SetVolume run on the sound thread, Write on the thread that delivers
// the data, both under the sound manager's stream lock; the DSP's read callback may run on the
// mixer's own thread, so each ring has one writer and one reader that share no lock.
#pragma once

#include <atomic>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FMOD {
class Channel;
class DSP;
class System;
}  // namespace FMOD

namespace ZKLY {

typedef void (*LYStreamCompletion)(bool succeeded);

// A byte ring with one writer and one reader: each position belongs to its side, and the stored
// count is published with release and read with acquire, so each side sees only the other's
// completed steps.
class LYStreamRing {
public:
    ~LYStreamRing() { Free(); }
    bool Allocate(zk_uint32 capacity);
    void Free();
    bool IsAllocated() const { return buffer != nullptr; }
    // Refused whole, writing nothing, when the bytes do not all fit.
    bool Write(const void* bytes, zk_uint32 size);
    // length frames of channels samples as floats (sample / 30000); silence, consuming nothing,
    // when the ring holds less.
    void Read(float* out, zk_uint32 length, zk_int32 channels);
    zk_uint32 GetStored() const { return stored.load(std::memory_order_acquire); }

private:
    zk_uint8* buffer = nullptr;
    zk_uint32 capacity = 0;
    zk_uint32 readPosition = 0;   // the reader's
    zk_uint32 writePosition = 0;  // the writer's
    std::atomic<zk_uint32> stored{0};
};

class LYStreamPlayerSet;

class LYStreamPlayer {
public:
    static constexpr zk_float32 kFrequency = 11025.0f;

    LYStreamPlayer(LYStreamPlayerSet* owner, zk_uint32 index) : owner(owner), index(index) {}
    ~LYStreamPlayer();

    bool Start(zk_uint32 ringSize, zk_float32 volume, FMOD::System* system);
    // Releases the DSP, frees the ring and clears the active flag; false, changing nothing, when
    // the release fails. An inactive player stops at once.
    bool Stop();
    bool IsActive() const { return active != 0; }
    LYStreamRing& GetRing() { return ring; }
    FMOD::Channel* GetChannel() const { return channel; }

private:
    LYStreamPlayerSet* owner;
    zk_uint32 index;
    FMOD::DSP* dsp = nullptr;
    FMOD::Channel* channel = nullptr;
    LYStreamRing ring;
    zk_uint8 active = 0;
};

class LYStreamPlayerSet {
public:
    // One second of 11025 Hz 16-bit mono.
    static constexpr zk_uint32 kDefaultRingSize = 22050;

    explicit LYStreamPlayerSet(zk_uint32 ringSize = kDefaultRingSize) : ringSize(ringSize) {}
    virtual ~LYStreamPlayerSet();

    // The system the players are made on; null until the set-up has one.
    void SetSystem(FMOD::System* value) { system = value; }
    void SetRingSize(zk_uint32 bytes) { ringSize = bytes; }

    // Creates and starts count players, then done(true); done(false) when one fails (all are
    // removed), when players exist already or when count is 0.
    virtual void Open(zk_uint32 count, LYStreamCompletion done);
    // Stops and removes every player, then done(true); false without calling done when a player
    // could not be released (the caller retries).
    virtual bool Close(LYStreamCompletion done);
    // For the next Open: running players keep their volume.
    virtual bool SetVolume(zk_float32 value);
    // False for an index past the players or an inactive player, or when the ring refuses.
    virtual bool Write(zk_uint32 index, const void* data, zk_uint32 size);

    zk_uint32 GetPlayerCount() const { return static_cast<zk_uint32>(players.size()); }
    LYStreamPlayer* GetPlayer(zk_uint32 index) { return index < players.size() ? players[index] : nullptr; }
    zk_float32 GetVolume() const { return volume; }

private:
    // Players whose DSP cannot be released are kept, since the mixer may still read their ring.
    void RemovePlayers();

    zk_uint32 ringSize;
    zk_float32 volume = 1.0f;
    std::vector<LYStreamPlayer*> players;
    std::vector<LYStreamPlayer*> unreleased;
    FMOD::System* system = nullptr;
};

}  // namespace ZKLY
