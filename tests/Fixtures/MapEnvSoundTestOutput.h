// A recording sound output for the map's environment sounds: every cue it makes gets a new
// handle whose name and playing state it keeps; ambience and environment switches are logged.
// No sound system runs, so the object's handles read 0: the fake's handle rides in the w of the
// object's position.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Title/Source/Game/Map/Environment/MapEnvSoundManager.h"
#include "Title/Source/Game/Sound/SoundID.h"

namespace ZKTest {

class MapEnvSoundTestOutput : public MapEnvSoundOutput {
public:
    struct Cue {
        std::string name;
        std::string shape;
        bool playing = false;
        zk_int32 plays = 0;
        zk_float32 volume = 0.0f;
    };
    struct Environment {
        zk_uint8 reverb;
        zk_uint8 delay;
        bool smooth;
    };

    bool IsAvailable() const override { return available; }
    Sound::SoundObject PlayAt(zk_int32 kind, zk_int32 number, const Vector4& position) override {
        return Make(kind, number, "point", position, true);
    }
    Sound::SoundObject CreateOnSphere(zk_int32 kind, zk_int32 number, const Vector4& sphere) override {
        return Make(kind, number, "sphere", sphere, false);
    }
    Sound::SoundObject CreateOnBox(zk_int32 kind, zk_int32 number, const Obb& box) override {
        return Make(kind, number, "box", box.center, false);
    }
    Sound::SoundObject PlayMusic(zk_int32 kind, zk_int32 number) override {
        return Make(kind, number, "music", {0.0f, 0.0f, 0.0f, 1.0f}, true);
    }
    void Play(const Sound::SoundObject& sound) override {
        if (Cue* cue = Find(sound)) {
            cue->playing = true;
            ++cue->plays;
        }
    }
    void Stop(const Sound::SoundObject& sound) override {
        if (Cue* cue = Find(sound)) cue->playing = false;
    }
    void SetVolume(const Sound::SoundObject& sound, zk_float32 volume) override {
        if (Cue* cue = Find(sound)) cue->volume = volume;
    }
    bool IsEmpty(const Sound::SoundObject& sound) const override { return Handle(sound) == 0; }
    bool IsPlaying(const Sound::SoundObject& sound) const override {
        auto it = cues.find(Handle(sound));
        return it != cues.end() && it->second.playing;
    }
    void SetAmbience(zk_uint8 type) override { ambience.push_back(type); }
    void SetEnvironment(zk_uint8 reverb, zk_uint8 delay, bool smooth) override {
        environments.push_back({reverb, delay, smooth});
    }

    static zk_uint32 Handle(const Sound::SoundObject& sound) {
        return static_cast<zk_uint32>(sound.GetPosition().w);
    }
    Cue* Find(const Sound::SoundObject& sound) {
        auto it = cues.find(Handle(sound));
        return it != cues.end() ? &it->second : nullptr;
    }
    // The cues of the name that sound now.
    zk_int32 CountPlaying(const std::string& name) const {
        zk_int32 n = 0;
        for (const auto& entry : cues)
            if (entry.second.name == name && entry.second.playing) ++n;
        return n;
    }

    bool available = true;
    std::map<zk_uint32, Cue> cues;
    std::vector<zk_uint8> ambience;
    std::vector<Environment> environments;

private:
    Sound::SoundObject Make(zk_int32 kind, zk_int32 number, const char* shape, const Vector4& at,
                            bool start) {
        AppSoundID id;
        id.SetKindId(kind, number);
        const zk_uint32 handle = m_next++;
        Cue& cue = cues[handle];
        cue.name = id.GetName();
        cue.shape = shape;
        cue.playing = start;
        return Sound::SoundObject(handle, 0, {at.x, at.y, at.z, static_cast<zk_float32>(handle)});
    }
    zk_uint32 m_next = 1;
};

}  // namespace ZKTest
