// Recording stand-ins for what the character manager creates and drives whose own modules come
// later: the seven per-character packet receivers of the online layer, the grab link table and
// pair table A, and the equipment assembly's resident resources.
// Construction and destruction log "<Class>.Create" and "<Class>.Destroy" in the shared
// GameCallLog, and so do the life-cycle hooks; the per-frame hooks only count, so a frame's log
// shows the game's own order. Answers come from public fields that tests set.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameStandIn.h"

namespace ZKKR {
class ZKAllocator;
}

// A packet receiver of the characters: registered with the online layer's session manager for its
// packet types while it exists.
class ChrPacketReceiver : public GameStandIn {
public:
    explicit ChrPacketReceiver(const char* name) : GameStandIn(name) {}
    void Register() {
        Log("Register");
        registered = true;
    }
    void Unregister() {
        Log("Unregister");
        registered = false;
    }
    bool registered = false;
};

class ChrGrabPacketReceiver : public ChrPacketReceiver {
public:
    ChrGrabPacketReceiver() : ChrPacketReceiver("ChrGrabPacketReceiver") {}
};
class ChrDamagePacketReceiver : public ChrPacketReceiver {
public:
    ChrDamagePacketReceiver() : ChrPacketReceiver("ChrDamagePacketReceiver") {}
};
class ChrDeadPacketReceiver : public ChrPacketReceiver {
public:
    ChrDeadPacketReceiver() : ChrPacketReceiver("ChrDeadPacketReceiver") {}
};
class ChrEquipPacketReceiver : public ChrPacketReceiver {
public:
    ChrEquipPacketReceiver() : ChrPacketReceiver("ChrEquipPacketReceiver") {}
};
class ChrMotionPacketReceiver : public ChrPacketReceiver {
public:
    ChrMotionPacketReceiver() : ChrPacketReceiver("ChrMotionPacketReceiver") {}
};
class ChrLockOnPacketReceiver : public ChrPacketReceiver {
public:
    ChrLockOnPacketReceiver() : ChrPacketReceiver("ChrLockOnPacketReceiver") {}
};
class ChrStatusPacketReceiver : public ChrPacketReceiver {
public:
    ChrStatusPacketReceiver() : ChrPacketReceiver("ChrStatusPacketReceiver") {}
};

// The pairs of grabbing and grabbed characters, stepped with the frame time at the end of each
// character update.
class GrabLinkTable : public GameStandIn {
public:
    explicit GrabLinkTable(ZKKR::ZKAllocator* allocator)
        : GameStandIn("GrabLinkTable"), allocator(allocator) {}
    void Reserve(zk_uint32 count) { reserved = count; }
    void Update(zk_float32 frameTime) {
        ++updateCount;
        lastFrameTime = frameTime;
    }
    void Clear() { Log("Clear"); }
    ZKKR::ZKAllocator* allocator;
    zk_uint32 reserved = 0;
    zk_int32 updateCount = 0;
    zk_float32 lastFrameTime = 0.0f;
};

// Pair table A: pairs of characters kept here and filled by the character controllers.
class CharacterPairTable : public GameStandIn {
public:
    explicit CharacterPairTable(ZKKR::ZKAllocator* allocator)
        : GameStandIn("CharacterPairTable"), allocator(allocator) {}
    void Reserve(zk_uint32 count) { reserved = count; }
    void Clear() { Log("Clear"); }
    ZKKR::ZKAllocator* allocator;
    zk_uint32 reserved = 0;
};

// The equipment assembly's resident resources: its own resource file, the resident equipment
// taken into use once that file is loaded, and a second list of resident copies.
class ChrAsmResidentResManager : public GameStandIn {
public:
    ChrAsmResidentResManager() : GameStandIn("ChrAsmResidentResManager") {}
    // Asks for its resource file through the application's mount device.
    void RequestResourceFile() { Log("RequestResourceFile"); }
    void ReleaseResourceFile() { Log("ReleaseResourceFile"); }
    void ActivateResidentEquipment() { Log("ActivateResidentEquipment"); }
    void ReleaseResidentEquipment() { Log("ReleaseResidentEquipment"); }
    void ReleaseResidentCopies() { Log("ReleaseResidentCopies"); }
    // The character manager's quality flags changed.
    void RefreshQuality(bool highQuality, bool mediumQuality) {
        LogValue("RefreshQuality", (highQuality ? 2 : 0) + (mediumQuality ? 1 : 0));
    }
    void Update(zk_float32 frameTime) {
        ++updateCount;
        lastFrameTime = frameTime;
    }
    zk_int32 updateCount = 0;
    zk_float32 lastFrameTime = 0.0f;
};

// Three tables the characters read that are not among the manager's 82: the character-mode table
// (modes 1 to 17: team value, full-body effect id, second effect id), the further table keyed by
// a character's param id, and the landing effects by ground kind (32 words a row, the row named by
// the move row). Tests give images (kept, not copied); the rows are read at fixed offsets, so a
// table whose rows are shorter than GetRequiredRowSize is refused with a log line and its slot
// stays empty. Delete each when its real table lands.
class ChrStandInTables {
public:
    enum Kind : zk_int32 { kChrModeParam = 0, kChrKeyParam, kChrLandingEffectParam, kKindCount };

    static zk_size_t GetRequiredRowSize(Kind kind);
    static const char* GetName(Kind kind);
    // Keeps the image or, refused, empties the slot; answers whether it was kept. A null image
    // empties the slot.
    bool SetTable(Kind kind, const void* image, zk_size_t size);
    // The row data of the id, or null (no table, no such row, a kind outside the list).
    const void* FindRow(Kind kind, zk_int32 id) const;
    // The mode's row (modes 1 to 17 only), or null.
    const void* FindModeRow(zk_int32 mode) const;
    void Clear();

private:
    struct Slot {
        const void* image = nullptr;
        zk_size_t size = 0;
    };
    Slot m_slots[kKindCount];
};
ChrStandInTables& GetChrStandInTables();
