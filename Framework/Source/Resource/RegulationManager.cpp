/*
 * Owns the process-wide manager and turns queued diffs into in-place changes. PostDiffs copies
 * records into the pending list under the lock; ApplyPendingDiffs, called with that lock already
 * held, walks them in order, passes over those made for another base version and routes the rest
 * by file name and by what the caller supplies: to a message object, a regulation entry or a
 * loaded table. The largest usable target version then becomes the applied version, which is
 * reported through the status hook.
 */
#include "Framework/Source/Resource/RegulationManager.h"

#include <cstdio>
#include <new>

#include <cstring>

#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Framework/Source/Resource/MessageResourceObject_ForRegulation.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"

namespace RegulationManagerDetail {
RegulationManager* g_manager = nullptr;
RegulationManager::StatusChangedHook g_statusHook = nullptr;
RegulationManager::MessageLookup g_messageLookup = nullptr;

// ".fmg" exactly, and only as an extension: "foo.FMG" and "fmg" are other files.
bool IsMessageName(const std::string& name) {
    // The last dot decides, so "a.fmg.param" is no message; comparing to the end of the string
    // also rules out ".fmgx".
    const zk_size_t dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot, std::string::npos, ".fmg") == 0;
}

MessageResourceObject_ForRegulation* FindMessage(const LiveResourceManager* resources, const zk_wchar* name) {
    if (resources != nullptr) {
        return static_cast<MessageResourceObject_ForRegulation*>(
            resources->Find(name, ZKRF::GetRuntimeClassOf<MessageResourceObject_ForRegulation>()));
    }
    // Asked only when no resource manager was given; a miss in a given manager is final.
    return g_messageLookup != nullptr ? g_messageLookup(name) : nullptr;
}

// Without a regulation object a table diff patches the loaded table of that name in place.
void PatchLoadedTable(const LiveResourceManager* resources, const std::u16string& name, const RegulationDiffData& diff) {
    if (resources == nullptr) return;
    const std::u16string path = u"param:/" + name;
    ParamFileResourceObject* table = static_cast<ParamFileResourceObject*>(
        resources->Find(path.c_str(), ZKRF::GetRuntimeClassOf<ParamFileResourceObject>()));
    if (table == nullptr || table->GetLoadState() != kResourceLoadLoaded) return;
    Memory& block = table->GetMemory();
    // The block is overwritten, never resized: a 4096-byte table takes only a 4096-byte diff.
    if (block.GetData() == nullptr || block.GetSize() != diff.bytes.size() || diff.bytes.empty()) return;
    // Game code searches a loaded table without bounds, so the diff is checked as a load is.
    if (!ParamTable::CheckImage(diff.bytes.data(), diff.bytes.size())) return;
    std::memcpy(block.GetData(), diff.bytes.data(), diff.bytes.size());
}
}  // namespace RegulationManagerDetail

bool RegulationManager::InitRegulation() {
    // A repeated call drops the old manager with its queue, so pointers obtained from Get before
    // it must not be kept.
    Destroy();
    RegulationManagerDetail::g_manager = new RegulationManager();
    return true;
}

RegulationManager* RegulationManager::Get() { return RegulationManagerDetail::g_manager; }

void RegulationManager::Destroy() {
    RegulationManager* manager = RegulationManagerDetail::g_manager;
    if (manager == nullptr) return;
    {
        // The guard has its own scope because the mutex is a member: it must be unlocked before
        // the delete destroys it.
        std::lock_guard<std::mutex> guard(manager->m_lock);
        manager->m_pending.clear();
    }
    delete manager;
    RegulationManagerDetail::g_manager = nullptr;
}

void RegulationManager::SetStatusChangedHook(StatusChangedHook hook) { RegulationManagerDetail::g_statusHook = hook; }
void RegulationManager::SetMessageLookup(MessageLookup lookup) { RegulationManagerDetail::g_messageLookup = lookup; }

std::string RegulationManager::FormatVersion(zk_uint32 version) {
    char text[32];
    // For 10203 the parts are 1 and 102 % 100 = 2, giving "1.02"; the last two digits are not
    // shown.
    std::snprintf(text, sizeof text, "%d.%02d", static_cast<int>(version / 10000), static_cast<int>((version / 100) % 100));
    return text;
}

void RegulationManager::PostDiffs(const std::vector<RegulationDiffData>& diffs) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const RegulationDiffData& diff : diffs) {
        try {
            // A push_back that throws leaves the vector as it was, so the records copied before it
            // stay queued.
            m_pending.push_back(diff);
        } catch (const std::bad_alloc&) {
            break;  // the rest waits for the server's next push
        }
    }
}

void RegulationManager::ApplyPendingDiffs(RegulationResourceObject* regulation, const LiveResourceManager* resources) {
    bool found = false;
    zk_uint32 largest = 0;
    for (const RegulationDiffData& diff : m_pending) {
        // An applied version of 0 accepts any base. The applied version is set after the loop, so
        // the whole batch is compared with the same value.
        if (m_appliedVersion != 0 && static_cast<zk_uint32>(diff.baseVersion) != m_appliedVersion) continue;
        std::u16string name;
        // The step through unsigned char stops sign extension where char is signed: byte 0xE9
        // becomes U+00E9, not U+FFE9.
        for (char c : diff.fileName) name.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
        // Clamped, so that a length past 32 bits cannot wrap to a small one that happens to match.
        const zk_uint32 size = diff.bytes.size() > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<zk_uint32>(diff.bytes.size());
        if (regulation != nullptr && regulation->GetBinder() == nullptr) {
            // A regulation object that holds no regulation takes no patch, message or table.
        } else if (RegulationManagerDetail::IsMessageName(diff.fileName)) {
            MessageResourceObject_ForRegulation* message = RegulationManagerDetail::FindMessage(resources, name.c_str());
            if (message != nullptr) message->Update(diff.bytes.data(), size);
        } else if (regulation != nullptr) {
            regulation->PatchEntry(name.c_str(), diff.bytes.data(), size);
        } else {
            RegulationManagerDetail::PatchLoadedTable(resources, name, diff);
        }
        // With targets 304500, 1000000 and 304600 the middle one is ignored and 304600 wins. The
        // found flag tells a real target of 0 from no usable target at all.
        if (diff.targetVersion < kVersionLimit && (!found || diff.targetVersion > largest)) {
            largest = diff.targetVersion;
            found = true;
        }
    }
    if (found) SetAppliedVersion(largest);
    m_pending.clear();
}

void RegulationManager::SetAppliedVersion(zk_uint32 version) {
    m_appliedVersion = version;
    // Runs after the store, so the hook can read the new version, and also when the value did not
    // change. ApplyPendingDiffs gets here with the lock held, so the hook must not take it again,
    // for instance through PostDiffs.
    if (RegulationManagerDetail::g_statusHook != nullptr) RegulationManagerDetail::g_statusHook(kPlayerStatusItem);
}
