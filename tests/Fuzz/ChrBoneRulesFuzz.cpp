// Offers arbitrary bytes as a model's bone data to the character's bone-rule loader over a
// three-bone skeleton: it must refuse what does not fit without reading past the copy, add no
// more rules than the data has bones, and leave a driver set whose drivers name skeleton bones.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Graphics/Morpheme/MorphemeMotionTestSupport.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Core/Routine/CharacterUtility.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneDriverSet.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    static MdlSkeleton* skeleton = [] {
        AppLog::SetEnabled(false);
        return MorphemeMotionTestSupport::MakeTestSkeleton();
    }();
    if (skeleton == nullptr) std::abort();
    // An exact copy, so a read past the data is a read past the block.
    std::vector<std::uint8_t> copy(data, data + size);
    BoneDriverSet set(ZKKR::GetDefaultHeap());
    set.SetSkeleton(skeleton);
    ModelBoneData bones;
    bones.bytes = copy.empty() ? nullptr : copy.data();
    bones.size = copy.size();
    zk_int32 added = -1;
    const BoneRuleLoadResult result = LoadRules(set, *skeleton, bones, &added);
    if (added < 0 || static_cast<zk_uint32>(added) != set.GetDriverCount()) std::abort();
    if (result == kBoneRulesMalformed && added != 0) std::abort();
    for (zk_uint32 i = 0; i < set.GetDriverCount(); ++i) {
        const BoneDriverSet::Driver& driver = set.GetDriver(i);
        for (zk_int16 bone : {driver.target, driver.sourceA, driver.sourceB})
            if (bone < 0 || bone >= static_cast<zk_int16>(skeleton->m_boneCount)) std::abort();
    }
    set.Clear();
    return 0;
}
