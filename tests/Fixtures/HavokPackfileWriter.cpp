/*
 * Serialises skeletons, clips, rigid bodies, ragdolls and cloth into complete packfile images held
 * in memory, and makes ready sample images from them. Two routes exist: WriteAnimationPackfile
 * fills a Builder in one pass from a file description, while PackfileBuilder collects objects one
 * call at a time and copies them into a Builder in Write. Both end in Emit, which fixes the final
 * layout. Objects refer to each other by index in the order they were added, so what an object
 * refers to is normally added before it. Texts are written as zero placeholders and become file
 * offsets once every payload size is known.
 */
#include "Fixtures/HavokPackfileWriter.h"

#include <cmath>
#include <cstring>

#include "Fixtures/Binder4Writer.h"
#include "Platform/Havok/hkPackfile.h"

namespace HavokPackfileWriterDetail {

// Writes the lowest byte first whatever the host byte order is: 0x01020304 becomes 04 03 02 01.
// Nearly every field below goes through here.
void PutU32(std::vector<zk_uint8>& out, zk_uint32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(v >> (8 * i)));
}
// The value is made unsigned before it is shifted, so a negative number keeps its two's complement
// bits: -1 is written as FF FF.
void PutI16(std::vector<zk_uint8>& out, zk_int16 v) {
    zk_uint16 u = static_cast<zk_uint16>(v);
    out.push_back(static_cast<zk_uint8>(u));
    out.push_back(static_cast<zk_uint8>(u >> 8));
}
// Copies the bit pattern instead of converting the number, so 1.0f is written as 00 00 80 3F.
// memcpy avoids the undefined behaviour of reading a float through an integer pointer.
void PutF32(std::vector<zk_uint8>& out, float f) {
    zk_uint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}
// Nothing in the output marks where t, q or s begins, so this order is itself the format and has
// to stay the same for all keys.
void PutKey(std::vector<zk_uint8>& out, const ZKTest::PackfileKey& k) {
    for (float v : k.t) PutF32(out, v);
    for (float v : k.q) PutF32(out, v);
    for (float v : k.s) PutF32(out, v);
}

// Strings go into a pool after the payloads; payloads hold placeholders patched at the end.
struct Builder {
    // The position in this list is the object's index in the file. classNames has to grow in step
    // with it, because Emit reads both with the same index.
    std::vector<std::vector<zk_uint8>> payloads;
    std::vector<std::string> classNames;
    std::vector<std::string> strings;
    // One text reference to fill in later: the payload it sits in, the byte offset inside that
    // payload, and the index of the text in strings.
    struct Patch {
        zk_uint32 object;
        zk_uint32 at;
        zk_uint32 string;
    };
    std::vector<Patch> patches;

    // Call this at the point where the text field belongs, since the current payload size is
    // recorded as its offset. The object index must be the one the payload will get when it is
    // pushed afterwards. For a skeleton, its own name lands at 0 and the first bone's name at 12,
    // after the two counts.
    void Name(zk_uint32 object, std::vector<zk_uint8>& payload, const std::string& text) {
        patches.push_back({object, static_cast<zk_uint32>(payload.size()), static_cast<zk_uint32>(strings.size())});
        strings.push_back(text);
        PutU32(payload, 0);
    }
};

// Lays out header, object table, payloads, then class names and texts; patches text offsets.
std::vector<zk_uint8> Emit(Builder b) {
    // The Builder is taken by value, so patching below changes a private copy. Patching overwrites
    // bytes and never resizes a payload, which is why offsets can be worked out first.
    const zk_uint32 count = static_cast<zk_uint32>(b.payloads.size());
    std::vector<zk_uint32> payloadAt(count);
    // The first payload starts right behind the table. The code below writes four words of header
    // and three words per object, so these constants have to match 16 and 12 bytes or every offset
    // in the file would be off.
    zk_uint32 at = hkPackfile::kHeaderSize + hkPackfile::kObjectRecordSize * count;
    for (zk_uint32 i = 0; i < count; ++i) {
        payloadAt[i] = at;
        at += static_cast<zk_uint32>(b.payloads[i].size());
    }
    // From here on, at stays at the end of the last payload, which is where the pool begins. Pool
    // positions are therefore turned into file offsets by adding at.
    std::vector<zk_uint32> classAt(count);
    std::vector<zk_uint32> stringAt(b.strings.size());
    std::vector<zk_uint8> pool;
    for (zk_uint32 i = 0; i < count; ++i) {
        classAt[i] = at + static_cast<zk_uint32>(pool.size());
        pool.insert(pool.end(), b.classNames[i].begin(), b.classNames[i].end());
        pool.push_back(0);
    }
    // Equal texts are not merged: each gets its own copy and offset. An empty text still takes its
    // one zero byte, so it has a real offset too.
    for (size_t i = 0; i < b.strings.size(); ++i) {
        stringAt[i] = at + static_cast<zk_uint32>(pool.size());
        pool.insert(pool.end(), b.strings[i].begin(), b.strings[i].end());
        pool.push_back(0);
    }
    // Replaces each four-byte placeholder with the text's offset from the start of the file. A
    // text field without a patch stays 0, which cannot be mistaken for a text because offset 0
    // lies in the header.
    for (const Builder::Patch& patch : b.patches) {
        std::vector<zk_uint8>& p = b.payloads[patch.object];
        zk_uint32 v = stringAt[patch.string];
        for (int k = 0; k < 4; ++k) p[patch.at + k] = static_cast<zk_uint8>(v >> (8 * k));
    }
    std::vector<zk_uint8> out;
    PutU32(out, hkPackfile::kMagic);
    PutU32(out, hkPackfile::kVersion);
    PutU32(out, count);
    // This last header word is the size of the whole file: the pool's start plus the pool's
    // length.
    PutU32(out, at + static_cast<zk_uint32>(pool.size()));
    for (zk_uint32 i = 0; i < count; ++i) {
        PutU32(out, classAt[i]);
        PutU32(out, payloadAt[i]);
        PutU32(out, static_cast<zk_uint32>(b.payloads[i].size()));
    }
    // The payloads must follow in table order and without padding, because payloadAt was summed up
    // that way.
    for (const std::vector<zk_uint8>& p : b.payloads) out.insert(out.end(), p.begin(), p.end());
    out.insert(out.end(), pool.begin(), pool.end());
    return out;
}

}  // namespace HavokPackfileWriterDetail

namespace ZKTest {

// Objects are written as skeletons, clips, bindings and then one container. The base indexes are
// known from the list sizes before anything is written: with two of each, clips start at 2,
// bindings at 4, and the container is object 6.
std::vector<zk_uint8> WriteAnimationPackfile(const PackfileAnimationFile& file) {
    using namespace HavokPackfileWriterDetail;
    Builder b;
    const zk_uint32 skeletonBase = 0;
    const zk_uint32 clipBase = static_cast<zk_uint32>(file.skeletons.size());
    const zk_uint32 bindingBase = clipBase + static_cast<zk_uint32>(file.clips.size());
    for (const PackfileSkeleton& s : file.skeletons) {
        // The payload is pushed at the end of the loop body, so the current list size is already
        // this object's index.
        zk_uint32 object = static_cast<zk_uint32>(b.payloads.size());
        std::vector<zk_uint8> p;
        b.Name(object, p, s.name);
        PutU32(p, static_cast<zk_uint32>(s.bones.size()));
        PutU32(p, s.floatSlots);
        for (const PackfileBone& bone : s.bones) {
            b.Name(object, p, bone.name);
            PutI16(p, bone.parent);
            // Fills the 16-bit parent up to four bytes, so the floats that follow stay on a
            // four-byte multiple within the payload.
            PutI16(p, 0);
            PutKey(p, bone.reference);
        }
        b.payloads.push_back(p);
        b.classNames.push_back("hkaSkeleton");
    }
    for (const PackfileClip& c : file.clips) {
        std::vector<zk_uint8> p;
        // The counts are taken from the first frame and written once for the clip. Every later
        // frame needs the same number of keys and floats, or the data would no longer match its
        // counts. A clip without frames gets zero tracks.
        zk_uint32 tracks = c.frames.empty() ? 0 : static_cast<zk_uint32>(c.frames[0].size());
        zk_uint32 floats = c.floatFrames.empty() ? 0 : static_cast<zk_uint32>(c.floatFrames[0].size());
        PutF32(p, c.duration);
        PutU32(p, tracks);
        PutU32(p, floats);
        PutU32(p, static_cast<zk_uint32>(c.frames.size()));
        // Written as a flag, not a count: when it is 1, each frame carries one motion entry.
        // floatFrames and motion are indexed by the frame number, so when in use they need an
        // entry for each frame.
        PutU32(p, c.motion.empty() ? 0 : 1);
        for (size_t f = 0; f < c.frames.size(); ++f) {
            for (const PackfileKey& k : c.frames[f]) PutKey(p, k);
            if (floats != 0)
                for (float v : c.floatFrames[f]) PutF32(p, v);
            if (!c.motion.empty()) {
                // Motion entries carry t and q but not s, so PutKey cannot be used here.
                for (float v : c.motion[f].t) PutF32(p, v);
                for (float v : c.motion[f].q) PutF32(p, v);
            }
        }
        b.payloads.push_back(p);
        b.classNames.push_back("hkaAnimation");
    }
    for (const PackfileBinding& binding : file.bindings) {
        zk_uint32 object = static_cast<zk_uint32>(b.payloads.size());
        std::vector<zk_uint8> p;
        // binding.clip counts within file.clips, and adding clipBase turns it into an object
        // index. With two skeletons, clip 1 becomes object 3.
        PutU32(p, clipBase + binding.clip);
        b.Name(object, p, binding.skeletonName);
        PutU32(p, static_cast<zk_uint32>(binding.trackToBone.size()));
        for (zk_int16 bone : binding.trackToBone) PutI16(p, bone);
        b.payloads.push_back(p);
        b.classNames.push_back("hkaAnimationBinding");
    }
    {
        // The three counts come before the three index lists, so a reader can tell where one list
        // ends and the next begins.
        std::vector<zk_uint8> p;
        PutU32(p, static_cast<zk_uint32>(file.skeletons.size()));
        PutU32(p, static_cast<zk_uint32>(file.clips.size()));
        PutU32(p, static_cast<zk_uint32>(file.bindings.size()));
        for (zk_uint32 i = 0; i < file.skeletons.size(); ++i) PutU32(p, skeletonBase + i);
        for (zk_uint32 i = 0; i < file.clips.size(); ++i) PutU32(p, clipBase + i);
        for (zk_uint32 i = 0; i < file.bindings.size(); ++i) PutU32(p, bindingBase + i);
        b.payloads.push_back(p);
        b.classNames.push_back("hkaAnimationContainer");
    }

    return Emit(b);
}

// Makes a single chain: bone 0 has parent -1 and bone i has parent i - 1, so parents come before
// their children. Bones are named b0, b1 and so on, names the cloth samples use again for
// collidables.
PackfileSkeleton MakeChainSkeleton(const std::string& name, zk_uint32 bones, zk_uint32 floatSlots) {
    PackfileSkeleton s;
    s.name = name;
    s.floatSlots = floatSlots;
    for (zk_uint32 i = 0; i < bones; ++i) {
        PackfileBone bone;
        bone.name = "b" + std::to_string(i);
        // The index is made signed before the subtraction, so bone 0 gives -1 by ordinary
        // arithmetic instead of by unsigned wrap-around.
        bone.parent = static_cast<zk_int16>(static_cast<zk_int32>(i) - 1);
        bone.reference.t[1] = 1.0f;
        s.bones.push_back(bone);
    }
    return s;
}

// The first frame keeps the default keys, and the second gets the same change on every track. With
// tracks at 0 there are still two frames, both empty.
PackfileClip MakeTwoKeyClip(zk_uint32 tracks, float duration, float angle, zk_uint32 floatTracks, bool withMotion) {
    PackfileClip c;
    c.duration = duration;
    c.frames.assign(2, std::vector<PackfileKey>(tracks));
    for (PackfileKey& k : c.frames[1]) {
        k.t[0] = 1.0f;
        // The half-angle sine and cosine give a unit quaternion as long as the other two parts are
        // zero. An angle of 1.0 gives about 0.479 and 0.878.
        k.q[1] = std::sin(angle * 0.5f);
        k.q[3] = std::cos(angle * 0.5f);
    }
    // Both frames get a row, because the writer looks up floatFrames by frame number. The values
    // run from 0 to 1.
    if (floatTracks != 0) {
        c.floatFrames.push_back(std::vector<float>(floatTracks, 0.0f));
        c.floatFrames.push_back(std::vector<float>(floatTracks, 1.0f));
    }
    if (withMotion) {
        c.motion.resize(2);
        c.motion[1].t[0] = 2.0f;
    }
    return c;
}

// One clip and one binding that maps track i to bone i. Without the skeleton, the binding still
// carries its name, and the clip becomes object 0 instead of 1, which the writer handles through
// clipBase.
std::vector<zk_uint8> MakeSimpleAnimationPackfile(zk_uint32 bones, float duration, const std::string& skeletonName,
                                                  bool includeSkeleton) {
    PackfileAnimationFile file;
    if (includeSkeleton) file.skeletons.push_back(MakeChainSkeleton(skeletonName, bones));
    file.clips.push_back(MakeTwoKeyClip(bones, duration, 1.0f));
    PackfileBinding binding;
    binding.skeletonName = skeletonName;
    for (zk_uint32 i = 0; i < bones; ++i) binding.trackToBone.push_back(static_cast<zk_int16>(i));
    file.bindings.push_back(binding);
    return WriteAnimationPackfile(file);
}

// Entry ids follow the order of the list, starting at 0, and every name is placed under the anim
// folder.
std::vector<zk_uint8> MakeAnimationBinder(const std::vector<std::pair<std::string, std::vector<zk_uint8>>>& files) {
    Binder4Writer writer;
    zk_uint32 id = 0;
    for (const auto& file : files) writer.AddEntry("anim\\" + file.first, file.second, kBinder4EntryPresent, id++);
    return writer.Build().bytes;
}

std::vector<std::pair<std::string, std::vector<zk_uint8>>> HavokPackfileSeedImages() {
    std::vector<zk_uint8> simple = MakeSimpleAnimationPackfile(3, 1.0f);
    PackfileAnimationFile rich;
    rich.skeletons.push_back(MakeChainSkeleton("actorA", 3, 2));
    rich.skeletons.push_back(MakeChainSkeleton("actorB", 2));
    rich.clips.push_back(MakeTwoKeyClip(3, 2.0f, 1.0f, 2, true));
    rich.clips.push_back(MakeTwoKeyClip(2, 1.0f, 0.5f));
    rich.bindings.push_back({0, "actorA", {0, 1, 2}});
    // Track 0 of the second clip drives bone 1, while track 1 has -1 and so names no bone. The
    // sample thus covers a mapping that is neither complete nor in order.
    rich.bindings.push_back({1, "actorB", {1, -1}});
    std::vector<zk_uint8> cut = WriteAnimationPackfile(rich);
    return {
        {"simple.hkx", simple},
        {"two_actors.hkx", cut},
        {"named_binder.bnd", MakeAnimationBinder({{"skeleton.hkx", MakeSimpleAnimationPackfile(3, 1.0f)},
                                                 {"a03_0200.hkx", MakeSimpleAnimationPackfile(3, 1.0f, "skel", false)},
                                                 {"cam12_03_0456_7.hkx", simple}})},
        {"cutscene_binder.bnd", MakeAnimationBinder({{"cut0250_a0007.hkx", cut}})},
    };
}

}  // namespace ZKTest

namespace ZKTest {

// Each pair in texts is a byte offset in the payload and the text for it. The caller must already
// have put four bytes at that offset, since Write overwrites them. The returned index is what
// later objects store to refer to this one.
zk_uint32 PackfileBuilder::Add(const std::string& className, std::vector<zk_uint8> payload,
                               std::vector<std::pair<zk_uint32, std::string>> texts) {
    const zk_uint32 object = static_cast<zk_uint32>(m_payloads.size());
    for (auto& [at, text] : texts) {
        m_patches.push_back({object, at, static_cast<zk_uint32>(m_texts.size())});
        m_texts.push_back(text);
    }
    m_payloads.push_back(std::move(payload));
    m_classes.push_back(className);
    return object;
}

// No patches are recorded, so the bytes reach the file exactly as given, including whatever stands
// in a text field.
zk_uint32 PackfileBuilder::AddRaw(const std::string& className, const std::vector<zk_uint8>& payload) {
    return Add(className, payload, {});
}

// Gives the same payload as the skeleton loop in WriteAnimationPackfile, but gathers the text
// offsets in a list, because the object has no index until Add is called.
zk_uint32 PackfileBuilder::AddSkeleton(const PackfileSkeleton& s) {
    using namespace HavokPackfileWriterDetail;
    std::vector<zk_uint8> p;
    std::vector<std::pair<zk_uint32, std::string>> texts{{0, s.name}};
    PutU32(p, 0);
    PutU32(p, static_cast<zk_uint32>(s.bones.size()));
    PutU32(p, s.floatSlots);
    for (const PackfileBone& bone : s.bones) {
        // The offset has to be taken before the placeholder is written. The first bone's name is
        // at 12, behind the skeleton's name and two counts.
        texts.push_back({static_cast<zk_uint32>(p.size()), bone.name});
        PutU32(p, 0);
        PutI16(p, bone.parent);
        PutI16(p, 0);
        PutKey(p, bone.reference);
    }
    return Add("hkaSkeleton", std::move(p), std::move(texts));
}

// Same layout as the container in WriteAnimationPackfile, with the clip and binding counts fixed
// at zero, so skeleton indexes are the only list.
zk_uint32 PackfileBuilder::AddAnimationContainer(const std::vector<zk_uint32>& skeletons) {
    using namespace HavokPackfileWriterDetail;
    std::vector<zk_uint8> p;
    PutU32(p, static_cast<zk_uint32>(skeletons.size()));
    PutU32(p, 0);
    PutU32(p, 0);
    for (zk_uint32 s : skeletons) PutU32(p, s);
    return Add("hkaAnimationContainer", std::move(p), {});
}

zk_uint32 PackfileBuilder::AddSphere(float radius) {
    std::vector<zk_uint8> p;
    HavokPackfileWriterDetail::PutF32(p, radius);
    return Add("hkpSphereShape", std::move(p), {});
}

zk_uint32 PackfileBuilder::AddBox(float hx, float hy, float hz) {
    std::vector<zk_uint8> p;
    for (float v : {hx, hy, hz}) HavokPackfileWriterDetail::PutF32(p, v);
    return Add("hkpBoxShape", std::move(p), {});
}

std::vector<zk_uint8> RigidBodyPayload(const PackfileRigidBody& body) {
    using namespace HavokPackfileWriterDetail;
    std::vector<zk_uint8> p;
    PutU32(p, 0);
    PutU32(p, body.shape);
    PutU32(p, body.motion);
    PutF32(p, body.mass);
    for (float v : body.position) PutF32(p, v);
    for (float v : body.rotation) PutF32(p, v);
    PutU32(p, body.filterInfo);
    return p;
}

// Matches what AddPhysicsSystem writes for a system with no name and no constraints: both fields
// are 0.
std::vector<zk_uint8> PhysicsSystemPayload(const std::vector<zk_uint32>& bodies) {
    using namespace HavokPackfileWriterDetail;
    std::vector<zk_uint8> p;
    PutU32(p, 0);
    PutU32(p, static_cast<zk_uint32>(bodies.size()));
    PutU32(p, 0);
    for (zk_uint32 b : bodies) PutU32(p, b);
    return p;
}

std::vector<zk_uint8> PhysicsDataPayload(const std::vector<zk_uint32>& systems) {
    std::vector<zk_uint8> p;
    HavokPackfileWriterDetail::PutU32(p, static_cast<zk_uint32>(systems.size()));
    for (zk_uint32 s : systems) HavokPackfileWriterDetail::PutU32(p, s);
    return p;
}

zk_uint32 PackfileBuilder::AddRigidBody(const PackfileRigidBody& body) {
    std::vector<std::pair<zk_uint32, std::string>> texts;
    // An empty name records no patch, so the field stays 0. Passing the empty text on would give a
    // nonzero offset to an empty string instead.
    if (!body.name.empty()) texts.push_back({0, body.name});
    return Add("hkpRigidBody", RigidBodyPayload(body), std::move(texts));
}

// The bodies list holds object indexes, while bodyA and bodyB of a constraint are positions in
// that list. MakeTwoSystemPhysicsPackfile shows both kinds.
zk_uint32 PackfileBuilder::AddPhysicsSystem(const std::string& name, const std::vector<zk_uint32>& bodies,
                                            const std::vector<PackfileConstraint>& constraints) {
    using namespace HavokPackfileWriterDetail;
    std::vector<zk_uint8> p;
    PutU32(p, 0);
    PutU32(p, static_cast<zk_uint32>(bodies.size()));
    PutU32(p, static_cast<zk_uint32>(constraints.size()));
    for (zk_uint32 b : bodies) PutU32(p, b);
    for (const PackfileConstraint& c : constraints) {
        PutU32(p, c.kind);
        PutU32(p, static_cast<zk_uint32>(c.bodyA));
        PutU32(p, static_cast<zk_uint32>(c.bodyB));
        // The four arrays decay to pointers in this list, which loses their length, so the inner
        // loop fixes it at three floats each. That makes 48 bytes between the body numbers and the
        // limits.
        for (const float* v : {c.pivotA, c.pivotB, c.axisA, c.axisB})
            for (int i = 0; i < 3; ++i) PutF32(p, v[i]);
        for (float v : c.limits) PutF32(p, v);
    }
    std::vector<std::pair<zk_uint32, std::string>> texts;
    if (!name.empty()) texts.push_back({0, name});
    return Add("hkpPhysicsSystem", std::move(p), std::move(texts));
}

zk_uint32 PackfileBuilder::AddPhysicsData(const std::vector<zk_uint32>& systems) {
    return Add("hkpPhysicsData", PhysicsDataPayload(systems), {});
}

zk_uint32 PackfileBuilder::AddRagdollInstance(zk_uint32 skeleton, const std::vector<zk_uint32>& bodies) {
    using namespace HavokPackfileWriterDetail;
    std::vector<zk_uint8> p;
    PutU32(p, skeleton);
    PutU32(p, static_cast<zk_uint32>(bodies.size()));
    for (zk_uint32 b : bodies) PutU32(p, b);
    return Add("hkaRagdollInstance", std::move(p), {});
}

// In each pair the first bone belongs to skeletonA and the second to skeletonB, so swapping the
// skeletons means swapping the pairs too.
zk_uint32 PackfileBuilder::AddSkeletonMapper(zk_uint32 skeletonA, zk_uint32 skeletonB,
                                             const std::vector<std::pair<zk_int16, zk_int16>>& pairs) {
    using namespace HavokPackfileWriterDetail;
    std::vector<zk_uint8> p;
    PutU32(p, skeletonA);
    PutU32(p, skeletonB);
    PutU32(p, static_cast<zk_uint32>(pairs.size()));
    for (auto [a, b] : pairs) {
        PutI16(p, a);
        PutI16(p, b);
    }
    return Add("hkaSkeletonMapper", std::move(p), {});
}

// States are texts and operators are plain numbers, both counted up front. With four states, their
// placeholders sit at 12, 16, 20 and 24, and the operators start at 28.
zk_uint32 PackfileBuilder::AddClothData(const std::string& name, const std::vector<std::string>& states,
                                        const std::vector<zk_uint32>& operators) {
    using namespace HavokPackfileWriterDetail;
    std::vector<zk_uint8> p;
    std::vector<std::pair<zk_uint32, std::string>> texts{{0, name}};
    PutU32(p, 0);
    PutU32(p, static_cast<zk_uint32>(states.size()));
    PutU32(p, static_cast<zk_uint32>(operators.size()));
    for (const std::string& state : states) {
        texts.push_back({static_cast<zk_uint32>(p.size()), state});
        PutU32(p, 0);
    }
    for (zk_uint32 o : operators) PutU32(p, o);
    return Add("hclClothData", std::move(p), std::move(texts));
}

zk_uint32 PackfileBuilder::AddCollidable(const std::string& name, zk_uint32 kind, float radius) {
    using namespace HavokPackfileWriterDetail;
    std::vector<zk_uint8> p;
    PutU32(p, 0);
    PutU32(p, kind);
    PutF32(p, radius);
    // Fixed start and end points, (0, 0, 0) and (0, 1, 0). AddCollidableShape writes the same
    // layout with points chosen by the caller.
    for (float v : {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) PutF32(p, v);
    return Add("hclCollidable", std::move(p), {{0, name}});
}

zk_uint32 PackfileBuilder::AddSimCloth(const PackfileSimCloth& c) {
    using namespace HavokPackfileWriterDetail;
    std::vector<zk_uint8> p;
    PutU32(p, 0);
    PutU32(p, c.flags);
    PutF32(p, c.particleRadius);
    PutF32(p, c.damping);
    PutU32(p, c.iterations);
    PutU32(p, static_cast<zk_uint32>(c.particles.size()));
    PutU32(p, static_cast<zk_uint32>(c.constraints.size()));
    // triangles is a flat index list, so the count is a third of its size, rounded down. The loop
    // below drops an incomplete last group in the same way: seven indices give a count of 2 and
    // six written indices.
    PutU32(p, static_cast<zk_uint32>(c.triangles.size() / 3));
    for (const PackfileSimClothParticle& particle : c.particles) {
        for (float v : particle.position) PutF32(p, v);
        PutF32(p, particle.mass);
        PutI16(p, particle.transformSet);
        PutI16(p, particle.transform);
    }
    for (const PackfileDistanceConstraint& d : c.constraints) {
        // The cast keeps the low 16 bits, so particle numbers above 32767 survive as unsigned
        // values: 40000 is written as 40 9C.
        PutI16(p, static_cast<zk_int16>(d.a));
        PutI16(p, static_cast<zk_int16>(d.b));
        PutF32(p, d.restLength);
    }
    // Testing i + 2 against the size also works for an empty list, where size() - 2 would wrap to
    // a huge number.
    for (size_t i = 0; i + 2 < c.triangles.size(); i += 3)
        for (size_t k = 0; k < 3; ++k) PutI16(p, static_cast<zk_int16>(c.triangles[i + k]));
    return Add("hclSimClothData", std::move(p), {{0, c.name}});
}

// Begins with exactly the fields AddClothData writes, under the same class name, and appends the
// simulation part after the operators. A change to the shared part has to be made in both methods.
zk_uint32 PackfileBuilder::AddClothSetup(const PackfileClothSetup& setup) {
    using namespace HavokPackfileWriterDetail;
    std::vector<zk_uint8> p;
    std::vector<std::pair<zk_uint32, std::string>> texts{{0, setup.name}};
    PutU32(p, 0);
    PutU32(p, static_cast<zk_uint32>(setup.states.size()));
    PutU32(p, static_cast<zk_uint32>(setup.operators.size()));
    for (const std::string& state : setup.states) {
        texts.push_back({static_cast<zk_uint32>(p.size()), state});
        PutU32(p, 0);
    }
    for (zk_uint32 o : setup.operators) PutU32(p, o);
    // The set-up's own part: counts, simulated cloths, transform sets, buffers.
    PutU32(p, static_cast<zk_uint32>(setup.simCloths.size()));
    PutU32(p, static_cast<zk_uint32>(setup.transformSets.size()));
    PutU32(p, static_cast<zk_uint32>(setup.buffers.size()));
    for (zk_uint32 c : setup.simCloths) PutU32(p, c);
    for (const auto& set : setup.transformSets) {
        texts.push_back({static_cast<zk_uint32>(p.size()), set.first});
        PutU32(p, 0);
        PutU32(p, set.second);
    }
    for (const PackfileBufferDefinition& d : setup.buffers) {
        texts.push_back({static_cast<zk_uint32>(p.size()), d.name});
        PutU32(p, 0);
        PutU32(p, static_cast<zk_uint32>(d.subType));
        PutU32(p, d.numVertices);
        PutU32(p, d.numTriangles);
        PutU32(p, d.elements);
        PutU32(p, d.isStatic ? 1u : 0u);
        // The cast lets -1 through as FFFFFFFF, which marks a buffer that belongs to no simulated
        // cloth, like capeStatic below.
        PutU32(p, static_cast<zk_uint32>(d.simCloth));
    }
    return Add("hclClothData", std::move(p), std::move(texts));
}

// start and end must each point to three floats. They may be the same array, as for the head in
// MakeSimClothPackfile.
zk_uint32 PackfileBuilder::AddCollidableShape(const std::string& name, zk_uint32 kind, float radius, const float start[3],
                                              const float end[3]) {
    using namespace HavokPackfileWriterDetail;
    std::vector<zk_uint8> p;
    PutU32(p, 0);
    PutU32(p, kind);
    PutF32(p, radius);
    for (int i = 0; i < 3; ++i) PutF32(p, start[i]);
    for (int i = 0; i < 3; ++i) PutF32(p, end[i]);
    return Add("hclCollidable", std::move(p), {{0, name}});
}

zk_uint32 PackfileBuilder::AddClothContainer(const std::vector<zk_uint32>& cloths, const std::vector<zk_uint32>& collidables) {
    using namespace HavokPackfileWriterDetail;
    std::vector<zk_uint8> p;
    PutU32(p, static_cast<zk_uint32>(cloths.size()));
    PutU32(p, static_cast<zk_uint32>(collidables.size()));
    for (zk_uint32 c : cloths) PutU32(p, c);
    for (zk_uint32 c : collidables) PutU32(p, c);
    return Add("hclClothContainer", std::move(p), {});
}

zk_uint32 PackfileBuilder::AddScene(zk_uint32 nodes) {
    std::vector<zk_uint8> p;
    HavokPackfileWriterDetail::PutU32(p, nodes);
    return Add("hkxScene", std::move(p), {});
}

// Works on copies and leaves the members alone, so more objects can be added after a call and
// Write can be called again. Indexes need no translation, because payloads, class names and texts
// keep their order.
std::vector<zk_uint8> PackfileBuilder::Write() const {
    HavokPackfileWriterDetail::Builder b;
    b.payloads = m_payloads;
    b.classNames = m_classes;
    b.strings = m_texts;
    for (const TextPatch& patch : m_patches) b.patches.push_back({patch.object, patch.at, patch.text});
    return HavokPackfileWriterDetail::Emit(b);
}

// The objects come out as sphere 0, box 1, Alpha 2, Shared 3, Hinged 4, system first 5, SHARED 6,
// the unnamed body 7, system second 8 and the physics data 9.
std::vector<zk_uint8> MakeTwoSystemPhysicsPackfile() {
    PackfileBuilder b;
    const zk_uint32 sphere = b.AddSphere(0.5f);
    const zk_uint32 box = b.AddBox(0.5f, 0.5f, 0.5f);
    PackfileRigidBody alpha;
    alpha.name = "Alpha";
    alpha.shape = sphere;
    const zk_uint32 a = b.AddRigidBody(alpha);
    PackfileRigidBody shared;
    shared.name = "Shared";
    shared.shape = box;
    shared.position[0] = 1.0f;
    const zk_uint32 s1 = b.AddRigidBody(shared);
    PackfileRigidBody hinged = alpha;
    hinged.name = "Hinged";
    const zk_uint32 h = b.AddRigidBody(hinged);
    PackfileConstraint hinge;
    // Positions in the list {a, s1, h} passed below, so the hinge joins Hinged to Alpha. Read as
    // an object index, 0 would be the sphere.
    hinge.bodyA = 2;
    hinge.bodyB = 0;
    const zk_uint32 first = b.AddPhysicsSystem("first", {a, s1, h}, {hinge});
    // Reusing the struct is fine, because AddRigidBody has already turned the first one into
    // bytes. The two systems now hold bodies whose names differ in letter case alone, at different
    // positions.
    shared.name = "SHARED";
    shared.position[0] = 2.0f;
    const zk_uint32 s2 = b.AddRigidBody(shared);
    PackfileRigidBody unnamed;
    unnamed.shape = sphere;
    const zk_uint32 u = b.AddRigidBody(unnamed);
    const zk_uint32 second = b.AddPhysicsSystem("second", {s2, u});
    b.AddPhysicsData({first, second});
    return b.Write();
}

// A two-bone ragdoll skeleton beside a three-bone animation skeleton, with one body per ragdoll
// bone in the same order. The shape variable is called capsule but holds a box.
std::vector<zk_uint8> MakeRagdollPackfile() {
    PackfileBuilder b;
    const zk_uint32 ragdoll = b.AddSkeleton(MakeChainSkeleton("ragdoll", 2));
    const zk_uint32 anim = b.AddSkeleton(MakeChainSkeleton("anim", 3));
    const zk_uint32 capsule = b.AddBox(0.1f, 0.5f, 0.1f);
    PackfileRigidBody body;
    body.shape = capsule;
    body.name = "Pelvis";
    const zk_uint32 b0 = b.AddRigidBody(body);
    body.name = "Spine";
    const zk_uint32 b1 = b.AddRigidBody(body);
    PackfileConstraint joint;
    joint.kind = 0;
    const zk_uint32 system = b.AddPhysicsSystem("ragdoll", {b0, b1}, {joint});
    b.AddPhysicsData({system});
    b.AddRagdollInstance(ragdoll, {b0, b1});
    // The two mappers are inverses of each other. Animation bone 2 pairs with ragdoll bone 1, and
    // animation bone 1 is in neither list, so a reader has to cope with an unmapped bone.
    b.AddSkeletonMapper(anim, ragdoll, {{0, 0}, {2, 1}});
    b.AddSkeletonMapper(ragdoll, anim, {{0, 0}, {1, 2}});
    return b.Write();
}

// The cape lists the state Simulate twice and the hem has no states, which covers duplicate and
// empty lists. The operator numbers are written as the caller gives them.
std::vector<zk_uint8> MakeClothPackfile(const std::vector<zk_uint32>& firstOperators, const std::vector<zk_uint32>& secondOperators) {
    PackfileBuilder b;
    const zk_uint32 skeleton = b.AddSkeleton(MakeChainSkeleton("clothSkel", 2));
    b.AddAnimationContainer({skeleton});
    const zk_uint32 cape = b.AddClothData("cape", {"Simulate", "Animate", "Simulate", "SimToAnim"}, firstOperators);
    const zk_uint32 hem = b.AddClothData("hem", {}, secondOperators);
    const zk_uint32 head = b.AddCollidable("head", 0, 0.2f);
    const zk_uint32 arm = b.AddCollidable("arm", 1, 0.1f);
    b.AddClothContainer({cape, hem}, {head, arm});
    b.AddScene(4);
    return b.Write();
}

// Lays w by h particles out row by row, going down from the top. A 4 by 4 grid gives 16 particles,
// 24 constraints and 18 triangles. A negative pinTransform leaves the top row free.
PackfileSimCloth MakeGridSimCloth(zk_uint32 w, zk_uint32 h, float spacing, zk_int16 pinTransform, float pinHeight) {
    PackfileSimCloth c;
    c.name = "grid";
    for (zk_uint32 j = 0; j < h; ++j) {
        for (zk_uint32 i = 0; i < w; ++i) {
            PackfileSimClothParticle particle;
            particle.position[0] = static_cast<float>(i) * spacing;
            particle.position[1] = pinHeight - static_cast<float>(j) * spacing;
            // A pinned particle gets zero mass and a transform to follow, and its height is 0
            // instead of pinHeight. With pinHeight 2 and spacing 0.25, the top row is at 0 and the
            // next at 1.75.
            if (j == 0 && pinTransform >= 0) {
                particle.mass = 0.0f;
                particle.transformSet = 0;
                particle.transform = pinTransform;
                particle.position[1] = 0.0f;
            }
            c.particles.push_back(particle);
        }
    }
    // Must match the order in which the particles were pushed. The result has 16 bits, so w * h
    // may not go above 65536.
    auto at = [w](zk_uint32 i, zk_uint32 j) { return static_cast<zk_uint16>(j * w + i); };
    for (zk_uint32 j = 0; j < h; ++j) {
        for (zk_uint32 i = 0; i < w; ++i) {
            // Linking each particle just to its right and lower neighbours creates every grid edge
            // once. The bounds tests leave out the last column and the last row.
            if (i + 1 < w) c.constraints.push_back({at(i, j), at(i + 1, j), spacing});
            if (j + 1 < h) c.constraints.push_back({at(i, j), at(i, j + 1), spacing});
            if (i + 1 < w && j + 1 < h) {
                // Splits the cell into two triangles that share a diagonal and wind the same way.
                // In a grid four wide, the first cell gives 0, 4, 1 and 1, 4, 5.
                for (zk_uint16 v : {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)})
                    c.triangles.push_back(v);
            }
        }
    }
    return c;
}

std::vector<zk_uint8> MakeSimClothPackfile(zk_uint32 capeOperator) {
    PackfileBuilder b;
    const zk_uint32 skeleton = b.AddSkeleton(MakeChainSkeleton("clothSkel", 2));
    b.AddAnimationContainer({skeleton});
    PackfileSimCloth grid = MakeGridSimCloth(4, 4, 0.25f, 1, 2.0f);
    grid.name = "capeSim";
    grid.flags = 1;
    grid.particleRadius = 0.01f;
    const zk_uint32 capeSim = b.AddSimCloth(grid);
    PackfileClothSetup cape;
    cape.name = "cape";
    cape.states = {"Invalidate", "Simulate", "Animate", "AnimToSim0", "AnimToSim1", "SimToAnim"};
    cape.operators = {3, capeOperator};
    cape.simCloths = {capeSim};
    cape.transformSets = {{"clothSkel", 2}};
    // The 16 vertices and 18 triangles are those of the 4 by 4 grid above and must change with it.
    // The last 0 is a position in cape.simCloths, not an object index, as object 0 is the
    // skeleton.
    cape.buffers.push_back({"capeMesh", 0, 16, 18, 1 | 2, false, 0});
    cape.buffers.push_back({"capeStatic", 1, 16, 18, 1 | 2 | 4, true, -1});
    const zk_uint32 capeData = b.AddClothSetup(cape);
    // With -1 nothing is pinned, so all four particles keep their mass, in rows at heights 0 and
    // -0.5. The hem also has no operators, transform sets or buffers, so those counts are zero.
    PackfileSimCloth small = MakeGridSimCloth(2, 2, 0.5f, -1, 0.0f);
    small.name = "hemSim";
    const zk_uint32 hemSim = b.AddSimCloth(small);
    PackfileClothSetup hem;
    hem.name = "hem";
    hem.states = {"Invalidate", "Simulate"};
    hem.simCloths = {hemSim};
    const zk_uint32 hemData = b.AddClothSetup(hem);
    const float origin[3] = {0, 0, 0};
    const float up[3] = {0, 1, 0};
    const float below[3] = {0, -10, 0};
    // The names end in b1 and b0, bones of the chain skeleton, and differ in the case of the first
    // letter. The head's start and end points are the same.
    const zk_uint32 head = b.AddCollidableShape("Collidable_b1", 0, 0.2f, origin, origin);
    const zk_uint32 arm = b.AddCollidableShape("collidable_b0", 1, 0.1f, origin, up);
    const zk_uint32 floor = b.AddCollidableShape("floor", 2, 0.0f, below, up);
    b.AddClothContainer({capeData, hemData}, {head, arm, floor});
    b.AddScene(4);
    return b.Write();
}

// Each image is built afresh on every call, from fixed inputs, so the bytes are the same each
// time.
std::vector<std::pair<std::string, std::vector<zk_uint8>>> HavokPhysicsPackfileSeedImages() {
    return {
        {"two_systems.hkx", MakeTwoSystemPhysicsPackfile()},
        {"ragdoll.hkx", MakeRagdollPackfile()},
        {"cloth.hkx", MakeClothPackfile({3, 16}, {17})},
        {"sim_cloth.hkx", MakeSimClothPackfile()},
    };
}

}  // namespace ZKTest
