// The process-wide record of regulation versions and the queue of the server's regulation diffs.
// The applied version travels with the player's status; the installed version is that of the
// regulation file shipped with the game, against which saved copies are compared.
//
// Contract: one manager per process (InitRegulation / Destroy on the main thread). PostDiffs may
// come from any thread; the pending list is touched only under GetLock(), which the per-frame
// caller of ApplyPendingDiffs holds too. Applying costs one copy per diff.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class RegulationResourceObject;
class MessageResourceObject_ForRegulation;
class LiveResourceManager;

// One file the server pushes to patch the regulation in place.
struct RegulationDiffData {
    zk_uint32 targetVersion = 0;
    zk_int32 baseVersion = 0;
    std::string fileName;
    std::vector<zk_uint8> bytes;
};

class RegulationManager {
public:
    // Versions at or above this are no version (six decimal digits).
    static constexpr zk_uint32 kVersionLimit = 1000000;
    // The player-status item that carries the applied version.
    static constexpr zk_int32 kPlayerStatusItem = 19;

    // Replaces any manager left from before with a fresh one (both versions 0). Answers true.
    static bool InitRegulation();
    static RegulationManager* Get();
    // Empties the list and destroys the manager; Get answers null afterwards.
    static void Destroy();

    // Where a changed applied version is reported (the online status upload); null: nowhere.
    typedef void (*StatusChangedHook)(zk_int32 item);
    static void SetStatusChangedHook(StatusChangedHook hook);
    // Where ".fmg" diffs find their message object by name when no resource manager is given to
    // ApplyPendingDiffs; null: no message objects.
    typedef MessageResourceObject_ForRegulation* (*MessageLookup)(const zk_wchar* name);
    static void SetMessageLookup(MessageLookup lookup);

    // "%d.%02d" of version / 10000 and (version / 100) % 100 ("30.45" for 304560).
    static std::string FormatVersion(zk_uint32 version);

    // Appends a copy of each record in order under the lock.
    void PostDiffs(const std::vector<RegulationDiffData>& diffs);
    // Applies the pending list in order to the regulation, then empties it. With resources, message
    // objects are found there by name and, when no regulation is held (null), a table diff goes
    // to the loaded "param:/<name>" table of the diff's size. The caller holds GetLock().
    void ApplyPendingDiffs(RegulationResourceObject* regulation, const LiveResourceManager* resources = nullptr);

    void SetAppliedVersion(zk_uint32 version);
    zk_uint32 GetAppliedVersion() const { return m_appliedVersion; }
    void SetInstalledVersion(zk_uint32 version) { m_installedVersion = version; }
    zk_uint32 GetInstalledVersion() const { return m_installedVersion; }
    std::mutex& GetLock() { return m_lock; }
    zk_size_t GetPendingCount() const { return m_pending.size(); }

private:
    RegulationManager() = default;

    zk_uint32 m_appliedVersion = 0;
    zk_uint32 m_installedVersion = 0;
    std::mutex m_lock;
    std::vector<RegulationDiffData> m_pending;
};
