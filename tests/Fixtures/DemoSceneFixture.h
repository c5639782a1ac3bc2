// A cut-scene to play in tests: a scene binder holding a two-cut timeline (a camera, a "c0100"
// character and a clip per track kind the caller adds), DemoParam rows, and the feeding of a
// manager's resources as if the loader had read them. Header only.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/MqbWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/ResourceObject.h"

namespace ZKTest {

inline Bytes DemoAnimationFile() {
    PackfileAnimationFile file;
    file.skeletons.push_back(MakeChainSkeleton("actorA", 2));
    file.clips.push_back(MakeTwoKeyClip(2, 1.0f, 0.0f));
    file.bindings.push_back({0, "actorA", {0, 1}});
    return WriteAnimationPackfile(file);
}

inline MqbParamSpec DemoPayload(const Bytes& bytes) {
    MqbParamSpec param;
    param.name = "p";
    param.type = 11;
    param.raw = bytes;
    return param;
}

// Two cuts of cutFrames each at 30 frames a second; resource 0 is the camera, 1 "c0100".
inline MqbFileSpec DemoTwoCutSpec(zk_int32 cutFrames = 30, zk_uint32 version = 148) {
    MqbFileSpec spec;
    spec.version = version;
    spec.frameRate = 30.0f;
    MqbResourceSpec camera;
    camera.name = "camera";
    camera.index = 0;
    camera.type = 3;
    MqbResourceSpec character;
    character.name = "c0100";
    character.index = 1;
    character.type = 1;
    spec.resources = {camera, character};
    for (zk_int32 c = 0; c < 2; ++c) {
        MqbCutSpec cut;
        cut.name = c == 0 ? "cut0100" : "cut0200";
        cut.start = c * cutFrames;
        cut.word72 = (c + 1) * cutFrames;
        MqbTrackSpec track;
        track.resourceIndex = 0;
        track.start = cut.start;
        track.length = cutFrames;
        track.sourceStart = 0;
        track.sourceLength = cutFrames;
        track.transformKeys = {MqbKeySpec()};
        cut.tracks.push_back(track);
        MqbTrackSpec actor = track;
        actor.resourceIndex = 1;
        cut.tracks.push_back(actor);
        cut.groups = {{{0}, {}, -1}, {{1}, {}, -1}};
        spec.cuts.push_back(cut);
    }
    return spec;
}

inline Bytes DemoSceneBinder(const MqbFileSpec& spec) {
    Binder4Writer writer;
    writer.AddEntry("scn\\scene.mqb", WriteMqb(spec));
    writer.AddEntry("cut0100_a0001.hkx", DemoAnimationFile());
    return writer.Build().bytes;
}

// A DemoParam row's 44 bytes.
struct DemoParamRowSpec {
    zk_uint8 drawGroup = 0, generatorSetting = 0, drawGroup2 = 0, playbackOption = 0;
    zk_uint8 filterSet = 0;
    zk_uint16 lightIds[2] = {0, 0};
    zk_uint16 blockGroupIds[2] = {0, 0};
    float viewScaleDivisor = 0.0f;

    Bytes Write() const {
        Bytes b(44, 0);
        b[0] = drawGroup;
        b[1] = generatorSetting;
        b[2] = drawGroup2;
        b[3] = playbackOption;
        b[7] = filterSet;
        for (int i = 0; i < 2; ++i) {
            b[32 + 2 * i] = static_cast<zk_uint8>(lightIds[i]);
            b[33 + 2 * i] = static_cast<zk_uint8>(lightIds[i] >> 8);
            b[36 + 2 * i] = static_cast<zk_uint8>(blockGroupIds[i]);
            b[37 + 2 * i] = static_cast<zk_uint8>(blockGroupIds[i] >> 8);
        }
        zk_uint32 bits;
        static_assert(sizeof bits == sizeof viewScaleDivisor, "32-bit float");
        std::memcpy(&bits, &viewScaleDivisor, sizeof bits);
        for (int i = 0; i < 4; ++i) b[40 + i] = static_cast<zk_uint8>(bits >> (8 * i));
        return b;
    }
};

// Hands the resource the bytes as its read and marks it loaded (failed when the read refuses).
template <class Object>
bool FeedResource(Object* object, Bytes& bytes) {
    if (object == nullptr) return false;
    const bool read = object->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    object->SetLoadState(read ? kResourceLoadLoaded : kResourceLoadFailed);
    return read;
}

}  // namespace ZKTest
