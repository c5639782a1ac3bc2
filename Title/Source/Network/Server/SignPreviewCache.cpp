/*
 * Drives a sign preview from request to ghost, with m_currentSign naming the sign that all steps
 * work for. RequestPreview builds a character sign's preview directly; for a server sign it goes
 * through FetchOrShow, which shows a cached entry or starts a fetch into m_fetched. The owner
 * reports the fetch's end to OnJobFinished, which stores the result and calls ShowPreview. Update
 * stops the preview once the sign is gone or hidden. The private helpers use m_owner unchecked, so
 * the public methods test it first.
 */
#include "Title/Source/Network/Server/SignPreviewCache.h"

#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrPreviewChrManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"

SignPreviewCache::SignPreviewCache(AbstractNetSvrSubManager* owner, NetSvrPreviewChrManager* previews,
                                   NetSvrPlayerInterface* players, INetSvrSignPreviewGame* game)
    : m_owner(owner), m_previews(previews), m_players(players), m_game(game) {}

// Both jobs work for m_currentSign, and the fetch also fills m_fetched, so neither may be running
// when a new request replaces the sign or reuses that buffer.
bool SignPreviewCache::AreFetchAndCharacterIdle() {
    return !m_owner->IsJobRunning(kFetchJob) && !m_owner->IsJobRunning(kCharacterSignJob);
}

// Only the first m_count entries count; later ones may hold old data after Reset. The pointer
// leads into m_entries, so a later Store can put another sign's data behind it.
const SignPreviewCache::Entry* SignPreviewCache::FindEntry(zk_uint32 signId) const {
    for (zk_int32 i = 0; i < m_count; ++i)
        if (m_entries[i].signId == signId) return &m_entries[i];
    return nullptr;
}

// Entries stay in order of arrival, and a cache hit does not move one. When 10 are held, entries 1
// to 9 shift down to 0 to 8, the oldest is lost and the new one goes to index 9.
void SignPreviewCache::Store(zk_uint32 signId) {
    if (m_count == kEntryCount) {
        for (zk_int32 i = 1; i < kEntryCount; ++i) m_entries[i - 1] = m_entries[i];
        --m_count;
    }
    Entry& entry = m_entries[m_count++];
    entry.signId = signId;
    entry.words[0] = m_fetched.words[0];
    entry.words[1] = m_fetched.words[1];
    entry.info = m_fetched.info;
}

void SignPreviewCache::ClearShown() {
    m_owner->CancelJob(kDisplayJob);
    if (m_previews != nullptr) m_previews->ReleasePreview();
}

// True means that the sign was taken as the current one, not that its preview is already visible.
bool SignPreviewCache::RequestPreview(zk_uint32 handle) {
    if (m_owner == nullptr || m_game == nullptr || !m_game->IsSummonSignType(handle)) return false;
    if (!m_game->FindSign(handle)) return false;
    if (!AreFetchAndCharacterIdle()) return false;
    const zk_uint32 origin = m_game->GetSignOrigin(handle);
    if (origin == kCharacterSign) {
        m_currentSign = handle;
        ClearShown();
        const NetSvrCharacterSignInfo sign = NetSvrSummonSignUtil::GetCharacterSignInfo(handle);
        zk_int32 paramId = 0;
        INetSvrJob* job = nullptr;
        if (sign.valid && m_game->GetGeneratorParamId(sign.generatorEntry, paramId) && m_previews != nullptr)
            job = m_previews->CreateNpcPreview(sign.placement, paramId);
        // No job results from an invalid sign record, an unknown generator entry, a null preview
        // manager or a refusal by that manager. The earlier preview is already cleared by then, so
        // no sign stays current.
        if (job == nullptr) {
            m_currentSign = 0;
            return false;
        }
        m_owner->StartJob(kCharacterSignJob, kCharacterSignActivity, job);
        return true;
    }
    if (!m_owner->IsActivityAllowed(kFetchActivity) || origin != kServerSign) return false;
    m_currentSign = handle;
    FetchOrShow();
    return true;
}

void SignPreviewCache::FetchOrShow() {
    if (!m_owner->IsActivityAllowed(kFetchActivity) || !AreFetchAndCharacterIdle()) return;
    const NetSvrSummonSignInfo info = NetSvrSummonSignUtil::GetSignInfo(m_currentSign);
    if (!info.valid) return;
    if (FindEntry(info.firstValue) != nullptr) {
        ShowPreview();
        return;
    }
    // The job gets the address of m_fetched, so the buffer must be left alone until OnJobFinished
    // has copied it into an entry.
    INetSvrJob* job = m_players != nullptr ? m_players->GetLoginPlayerCharacter(info.secondValue, &m_fetched) : nullptr;
    m_owner->StartJob(kFetchJob, kFetchActivity, job);
}

void SignPreviewCache::ShowPreview() {
    // The record is read again because the sign may have become invalid while the fetch was
    // running.
    const NetSvrSummonSignInfo info = NetSvrSummonSignUtil::GetSignInfo(m_currentSign);
    if (!info.valid) {
        m_currentSign = 0;
        return;
    }
    const Entry* entry = FindEntry(info.firstValue);
    if (entry == nullptr) return;
    ClearShown();
    INetSvrJob* job = m_previews != nullptr ? m_previews->CreateNetPreview(info.placement, entry->info, 0) : nullptr;
    if (job == nullptr) {
        m_currentSign = 0;
        return;
    }
    m_displayShows = true;
    m_owner->StartJob(kDisplayJob, kShowActivity, job);
}

bool SignPreviewCache::IsPreviewReady(zk_uint32 handle) {
    if (m_count == 0 || m_currentSign == 0 || m_currentSign != handle || m_game == nullptr) return false;
    const NetSvrSummonSignInfo info = NetSvrSummonSignUtil::GetSignInfo(handle);
    if (!info.valid) return false;
    const Entry* entry = FindEntry(info.firstValue);
    // Entries are found by sign id, so the owner is compared as well: words[0] must equal the
    // sign's second value, the one the fetch was asked with.
    return entry != nullptr && entry->words[0] == info.secondValue;
}

bool SignPreviewCache::CopyPreview(zk_uint32 handle, App_PlayerCharacterInfo& out) {
    if (!IsPreviewReady(handle)) return false;
    // IsPreviewReady has just found this entry, so FindEntry cannot return null here.
    out = FindEntry(NetSvrSummonSignUtil::GetSignInfo(handle).firstValue)->info;
    return true;
}

// The handle is checked for its type only, not against m_currentSign, which is left for the caller
// to clear.
void SignPreviewCache::StopPreview(zk_uint32 handle) {
    if (m_owner == nullptr || m_game == nullptr || !m_game->IsSummonSignType(handle)) return;
    m_owner->CancelJob(kCharacterSignJob);
    m_owner->CancelJob(kFetchJob);
    if (m_owner->IsJobRunning(kDisplayJob)) {
        // A removal under way finishes by itself; a preview still being made is stopped, or it
        // would stay in the world with nobody to remove it.
        if (!m_displayShows) return;
        m_owner->CancelJob(kDisplayJob);
    }
    // The removal runs under the same job kind as the show, so the flag has to drop first; a
    // second stop during the removal then returns early instead of cancelling it.
    m_displayShows = false;
    m_owner->StartJob(kDisplayJob, kRemoveActivity, m_previews != nullptr ? m_previews->CreateReleaseJob() : nullptr);
}

void SignPreviewCache::Update() {
    if (m_currentSign == 0 || m_game == nullptr) return;
    if (m_game->FindSign(m_currentSign) && m_game->IsVisible(m_currentSign)) return;
    // StopPreview needs the handle, so the sign is cleared afterwards. With it at 0, the next
    // Update returns at once and does not start another removal.
    StopPreview(m_currentSign);
    m_currentSign = 0;
}

void SignPreviewCache::OnJobFinished(zk_int32 kind, NetSvrJobResult result) {
    if (m_owner == nullptr || m_game == nullptr) return;
    if (kind == kFetchJob) {
        // The owner must no longer count the finished fetch as running when it calls this, or the
        // result is dropped here.
        if (!m_owner->IsActivityAllowed(kFetchActivity) || !AreFetchAndCharacterIdle()) return;
        if (!result.IsSuccess()) {
            m_currentSign = 0;
            return;
        }
        const NetSvrSummonSignInfo info = NetSvrSummonSignUtil::GetSignInfo(m_currentSign);
        if (!info.valid) {
            m_currentSign = 0;
            return;
        }
        // Storing comes first because ShowPreview looks the data up by sign id in the cache, not
        // in m_fetched.
        Store(info.firstValue);
        ShowPreview();
    } else if (kind == kCharacterSignJob) {
        if (result.IsSuccess()) {
            if (m_currentSign != 0) m_game->EndPreview(m_currentSign);
        }
        else m_currentSign = 0;
    }
}

void SignPreviewCache::Reset() {
    if (m_owner != nullptr) {
        m_owner->CancelJob(kFetchJob);
        m_owner->CancelJob(kCharacterSignJob);
        m_owner->CancelJob(kDisplayJob);
    }
    m_displayShows = false;
    m_currentSign = 0;
    // Setting the count to 0 is enough to empty the cache, since FindEntry stops at m_count and
    // Store overwrites from index 0.
    m_count = 0;
}
