/*
 * Plays sound that the game writes at run time: Open makes players, each with a DSP, a channel and
 * a ring, Write fills a ring and the mixer drains it through the read callback. The two threads
 * meet in the ring's stored count, so bytes are copied in before the count is raised and taken out
 * before it is lowered. Stop releases the DSP first and frees the ring after, and a player whose
 * release fails keeps its ring.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYStreamPlayerSet.h"

#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Fmod/FmodEvent.h"

namespace ZKLY {

namespace LYStreamPlayerSetDetail {

FMOD::FMOD_RESULT Read(FMOD::DSP_STATE* state, float*, float* out, unsigned int length, int, int outChannels) {
    LYStreamPlayer* player = static_cast<LYStreamPlayer*>(state->plugindata);
    if (player != nullptr) player->GetRing().Read(out, length, outChannels);
    return FMOD::kResultOk;
}

}  // namespace LYStreamPlayerSetDetail

bool LYStreamRing::Allocate(zk_uint32 bytes) {
    Free();
    ZKKR::ZKAllocator* heap = GetLibraryAllocator();
    if (heap == nullptr) heap = ZKKR::GetDefaultHeap();
    // A size of 0 still allocates one byte, so the buffer is not null while the capacity stays 0
    // and Write refuses any data.
    buffer = static_cast<zk_uint8*>(heap->Allocate(bytes > 0 ? bytes : 1));
    if (buffer == nullptr) return false;
    capacity = bytes;
    readPosition = 0;
    writePosition = 0;
    stored.store(0, std::memory_order_release);
    return true;
}

void LYStreamRing::Free() {
    // The block may come from the library's allocator or from the default heap, so its allocator
    // is looked up from the block itself.
    if (buffer != nullptr) ZKKR::GetAllocatorOf(buffer)->Free(buffer);
    buffer = nullptr;
    capacity = 0;
    stored.store(0, std::memory_order_release);
}

bool LYStreamRing::Write(const void* bytes, zk_uint32 size) {
    if (buffer == nullptr || bytes == nullptr) return false;
    zk_uint32 held = stored.load(std::memory_order_acquire);
    if (size > capacity - held) return false;
    const zk_uint8* from = static_cast<const zk_uint8*>(bytes);
    // With capacity 22050, write position 22000 and size 100, 50 bytes go to the end and 50 to the
    // start, and the position becomes 50.
    zk_uint32 first = capacity - writePosition < size ? capacity - writePosition : size;
    std::memcpy(buffer + writePosition, from, first);
    std::memcpy(buffer, from + first, size - first);
    writePosition = (writePosition + size) % (capacity > 0 ? capacity : 1);
    stored.fetch_add(size, std::memory_order_release);
    return true;
}

void LYStreamRing::Read(float* out, zk_uint32 length, zk_int32 channels) {
    const zk_uint64 samples = zk_uint64(length) * static_cast<zk_uint64>(channels > 0 ? channels : 0);
    // Two bytes per sample: 512 mono frames need 1024 stored bytes. The 64-bit product keeps a
    // huge request from wrapping round to a small one.
    if (buffer == nullptr || samples * 2 > stored.load(std::memory_order_acquire)) {
        for (zk_uint64 i = 0; i < samples; ++i) out[i] = 0.0f;
        return;
    }
    for (zk_uint64 i = 0; i < samples; ++i) {
        zk_uint8 low = buffer[readPosition];
        readPosition = readPosition + 1 == capacity ? 0 : readPosition + 1;
        zk_uint8 high = buffer[readPosition];
        readPosition = readPosition + 1 == capacity ? 0 : readPosition + 1;
        // Low byte first: 0x30 then 0x75 gives 0x7530, which is 30000 and comes out as 1.0. The
        // signed cast brings back negative samples.
        zk_int16 value = static_cast<zk_int16>(zk_uint16(low | (high << 8)));
        out[i] = static_cast<float>(value / 30000.0);
    }
    stored.fetch_sub(static_cast<zk_uint32>(samples * 2), std::memory_order_release);
}

LYStreamPlayer::~LYStreamPlayer() { Stop(); }

bool LYStreamPlayer::Start(zk_uint32 ringSize, zk_float32 volume, FMOD::System* system) {
    if (active != 0 || system == nullptr) return false;
    FMOD::DSP_DESCRIPTION description{};
    description.channels = 1;
    description.read = &LYStreamPlayerSetDetail::Read;
    description.userdata = this;
    if (system->createDSP(&description, &dsp) != FMOD::kResultOk || dsp == nullptr) {
        dsp = nullptr;
        return false;
    }
    // The ring is made before the DSP is played, since the mixer may call for data as soon as the
    // channel runs.
    if (!ring.Allocate(ringSize) ||
        system->playDSP(FMOD::kChannelFree, dsp, false, &channel) != FMOD::kResultOk || channel == nullptr) {
        ring.Free();
        dsp->release();
        dsp = nullptr;
        channel = nullptr;
        return false;
    }
    channel->setFrequency(kFrequency);
    channel->setVolume(volume);
    active = 1;
    return true;
}

bool LYStreamPlayer::Stop() {
    if (active == 0) return true;
    if (dsp->release() != FMOD::kResultOk) return false;
    dsp = nullptr;
    channel = nullptr;
    ring.Free();
    active = 0;
    return true;
}

LYStreamPlayerSet::~LYStreamPlayerSet() {
    RemovePlayers();
    // What still cannot be released goes with the set; the system is gone with the set-up.
    for (LYStreamPlayer* player : unreleased) delete player;
}

void LYStreamPlayerSet::RemovePlayers() {
    for (LYStreamPlayer* player : players) {
        if (player->Stop()) {
            delete player;
        } else {
            unreleased.push_back(player);
        }
    }
    players.clear();
}

void LYStreamPlayerSet::Open(zk_uint32 count, LYStreamCompletion done) {
    if (!players.empty() || count == 0) {
        if (done != nullptr) done(false);
        return;
    }
    bool started = true;
    for (zk_uint32 i = 0; started && i < count; ++i) {
        LYStreamPlayer* player = new LYStreamPlayer(this, i);
        // Listed before it starts, so that RemovePlayers also deletes the player whose Start
        // failed.
        players.push_back(player);
        started = player->Start(ringSize, volume, system);
    }
    if (!started) RemovePlayers();
    if (done != nullptr) done(started);
}

bool LYStreamPlayerSet::Close(LYStreamCompletion done) {
    for (LYStreamPlayer* player : players) {
        // Players stopped before a failing one stay listed but inactive; a repeated Close passes
        // over them, because Stop returns true for an inactive player.
        if (!player->Stop()) return false;
    }
    RemovePlayers();
    if (done != nullptr) done(true);
    return true;
}

bool LYStreamPlayerSet::SetVolume(zk_float32 value) {
    volume = value;
    return true;
}

bool LYStreamPlayerSet::Write(zk_uint32 index, const void* data, zk_uint32 size) {
    if (index >= players.size() || !players[index]->IsActive()) return false;
    return players[index]->GetRing().Write(data, size);
}

}  // namespace ZKLY
