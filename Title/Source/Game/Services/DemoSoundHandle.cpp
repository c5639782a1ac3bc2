#include "Title/Source/Game/Services/DemoSoundHandle.h"

void DemoSoundHandle::Prepare(zk_int32 soundNumber) {
    char id[16];
    AppSoundObject result;
    AppSoundCueService* service = GetAppSoundCueService();
    if (MakeSoundId(kSoundCategory, soundNumber, id, sizeof(id)) && service != nullptr && service->IsRunning())
        result.cue = service->CreateCue(id, kCreationMode);
    m_sound = result;
    m_requested = true;
}

bool DemoSoundHandle::Start() { return m_sound.Play(); }

void DemoSoundHandle::Stop() {
    m_sound.Stop();
    m_requested = false;
}

bool DemoSoundHandle::IsReady() { return !m_requested || m_sound.IsReady(); }
