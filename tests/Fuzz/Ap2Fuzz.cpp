// Loads arbitrary bytes as an Ap2 animation file, in place and copied; both loads agree and a
// refused load holds nothing. For an accepted file every object's cursor is sought, stepped and
// sampled, every key and camera key read, and each animation is bound to a small skeleton and
// sampled through normal and additive samplers (poses, root motion, markers).
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Graphics/Animation/File/AniFileAnimation.h"
#include "Title/Source/Graphics/Animation/File/Ap2AnimFile.h"
#include "Title/Source/Graphics/Animation/File/Ap2TodAnim.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

namespace Ap2Fuzz {

// Being volatile, it keeps the compiler from dropping the reads whose results are stored here.
volatile float g_sink;

void Use(const Vector4& v) { g_sink = v.x + v.y + v.z + v.w; }

// Walks each object of one animation by index. The caps of 256 objects and 512 keys bound the time
// one input can take, whatever counts it declares.
void Cursors(const Ap2AnimFileSingle& file, zk_int32 animation) {
    const zk_int32 objects = file.GetObjectCount(animation);
    for (zk_int32 o = 0; o < objects && o < 256; ++o) {
        Ap2TodAnim cursor;
        // An index below the file's own object count must give a cursor, so a refusal here is a
        // failure.
        if (!file.CreateTodAnim(cursor, animation, o)) std::abort();
        // Runs one index before the first key and one past the last: with 3 keys, k goes -1, 0, 1,
        // 2, 3. Both key readers must therefore accept indices out of range.
        for (zk_int32 k = -1; k <= cursor.GetKeyCount() && k < 512; ++k) g_sink = cursor.GetKeyFrame(k) + static_cast<float>(cursor.GetKey(k).r);
        Vector4 p, r, s;
        // Applied one after another from a single Seek per loop mode, so the backward step and the
        // huge one start from wherever the earlier steps left the cursor.
        const float steps[] = {0.0f, 3.5f, 100.0f, -7.25f, 1e9f};
        for (bool loop : {false, true}) {
            cursor.Seek(0.0f, loop);
            for (float step : steps) {
                cursor.Advance(step, loop);
                if (cursor.Sample(&p, &r, &s, true)) Use(p), Use(r), Use(s);
                if (cursor.Sample(&p, &r, &s, false)) Use(p), Use(r), Use(s);
            }
        }
        Ap2CamAnim camera;
        // An object may have no camera animation, so a refusal is skipped, unlike the one for the
        // cursor above.
        if (file.CreateCamAnim(camera, animation, o)) {
            for (zk_int32 k = 0; k < camera.GetCameraKeyCount() && k < 512; ++k) {
                const zk_uint8* record = camera.GetCameraKey(k);
                if (record == nullptr) std::abort();
                // Touches the first and last of 16 bytes, so a record that runs past its data is
                // noticed.
                g_sink = static_cast<float>(record[0] ^ record[15]);
            }
        }
    }
}

// Holds one reference on the adapter for the whole run. Each sampler goes back through
// DestroySampler before that reference is dropped.
void Samplers(AnimFileInfo* info, MdlSkeleton* skeleton) {
    auto* adapter = new (GetSystemHeapAllocator()) AniFileAnimationAdapter(GetSystemHeapAllocator(), info, skeleton);
    if (adapter == nullptr) return;
    adapter->AddRef();
    adapter->SetRootCorrection(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    for (zk_int32 mode : {0, 1}) {
        MdlAnimationSampler* sampler = adapter->CreateSampler(nullptr, nullptr, mode);
        if (sampler == nullptr) continue;
        // Four entries, one for each bone of the skeleton built in the entry point; a larger
        // skeleton needs larger arrays here.
        BoneTransform pose[4];
        float weights[4];
        for (float t : {0.0f, 0.4f, 2.0f}) {
            sampler->SetTime(t);
            sampler->Advance(0.1f);
            for (bool extract : {false, true}) {
                // Pose and weights are reset before each call, so no result carries over from the
                // previous one and a bone the sampler leaves alone still holds defined values.
                for (BoneTransform& b : pose) b = BoneTransform::Identity();
                for (float& w : weights) w = 0.0f;
                sampler->SamplePose(pose, weights, nullptr, extract);
                for (const BoneTransform& b : pose) Use(b.translation), Use(b.rotation);
            }
            BoneTransform delta;
            float weight;
            if (sampler->GetMotionDelta(0.5f, &delta, &weight, nullptr)) Use(delta.translation), Use(delta.rotation);
            // Covers a negative marker as well as 0 to 4. The flag is true for 0, 2 and 4 and
            // false for -1, 1 and 3, since -1 % 2 is -1.
            for (zk_int32 marker = -1; marker <= 4; ++marker) {
                if (sampler->GetMarkerTransform(marker, &delta, marker % 2 == 0)) Use(delta.translation);
            }
        }
        adapter->DestroySampler(sampler);
    }
    adapter->Unref();
}

}  // namespace Ap2Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 16)) return 0;
    Ap2AnimFileSingle inPlace(GetSystemHeapAllocator());
    Ap2AnimFileSingle copied(GetSystemHeapAllocator());
    const bool inPlaceOk = inPlace.Load(data, static_cast<zk_uint32>(size));
    const bool copiedOk = copied.LoadCopy(data, static_cast<zk_uint32>(size));
    if (inPlaceOk != copiedOk || inPlace.GetAnimationCount() != copied.GetAnimationCount()) std::abort();
    if (!inPlaceOk) {
        if (inPlace.GetAnimationCount() != 0 || inPlace.GetAnimFileInfo(0) != nullptr) std::abort();
        return 0;
    }
    // Built once and shared by later inputs. Root and Master have no parent, Bone hangs under Root
    // (0) and Spine under Bone (2).
    static MdlSkeleton* skeleton = MakeTestSkeleton({u"Root", u"Master", u"Bone", u"Spine"}, {-1, -1, 0, 2});
    if (skeleton == nullptr) std::abort();
    for (zk_int32 a = 0; a < copied.GetAnimationCount() && a < 16; ++a) {
        // Comes before FindObject, which takes no animation index of its own.
        copied.SetCurrentAnimation(a);
        Ap2Fuzz::g_sink = static_cast<float>(copied.FindObject("master"));
        Ap2Fuzz::Cursors(copied, a);
        Ap2Fuzz::Samplers(copied.GetAnimFileInfo(a), skeleton);
    }
    return 0;
}
