/*
 * Forwards sound object calls to one registered cue service and answers with fixed defaults while
 * none is running. The pointer is not owned: whoever registers a service must unregister it with
 * null before it goes away.
 */
#include "Title/Source/Game/Services/AppSoundCues.h"

#include <cstdio>

namespace AppSoundCuesDetail {
AppSoundCueService* g_service = nullptr;

// Registered and running are separate conditions; callers get null unless both hold.
AppSoundCueService* Running() {
    AppSoundCueService* service = g_service;
    return service != nullptr && service->IsRunning() ? service : nullptr;
}
}  // namespace AppSoundCuesDetail

void SetAppSoundCueService(AppSoundCueService* service) { AppSoundCuesDetail::g_service = service; }
AppSoundCueService* GetAppSoundCueService() { return AppSoundCuesDetail::g_service; }

bool AppSoundObject::Play() {
    AppSoundCueService* service = AppSoundCuesDetail::Running();
    return service != nullptr && service->Play(cue);
}

void AppSoundObject::Stop() {
    if (AppSoundCueService* service = AppSoundCuesDetail::Running()) service->Stop(cue);
}

bool AppSoundObject::IsReady() {
    AppSoundCueService* service = AppSoundCuesDetail::Running();
    // Readiness defaults to true, unlike the other queries, so code waiting for a cue is not held
    // up when there is no sound.
    return service == nullptr || service->IsCueReady(cue);
}

bool AppSoundObject::IsPlaying() {
    AppSoundCueService* service = AppSoundCuesDetail::Running();
    return service != nullptr && cue != 0 && service->IsCuePlaying(cue);
}

zk_uint32 AppSoundObject::GetState() {
    AppSoundCueService* service = AppSoundCuesDetail::Running();
    return service != nullptr && cue != 0 ? service->GetCueState(cue) : 0u;
}

void AppSoundObject::SetPosition(const Vector4& position) {
    AppSoundCueService* service = AppSoundCuesDetail::Running();
    if (service != nullptr && cue != 0) service->SetCuePosition(cue, position);
}

bool MakeSoundId(zk_int32 category, zk_int32 number, char* out, zk_size_t outSize) {
    static constexpr char kCategories[] = "smacpoz";
    // Eleven bytes are one letter, nine digits and the terminator. Category 2 with number 42 gives
    // "a000000042".
    if (out == nullptr || outSize < 11 || category < 0 || category > 6 || number < 0 || number > 999999999)
        return false;
    std::snprintf(out, outSize, "%c%09d", kCategories[category], number);
    return true;
}
