// Reads arbitrary bytes as a packed-state block: the count check, every state of a block that
// passes it decoded, and the block applied to a model of three bodies. Nothing may read past the
// input, and every decoded rotation and position must be finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Fixtures/PXModelBodyFixture.h"
#include "Title/Source/Physics/Body/PXModelRigidBody.h"
#include "Title/Source/Physics/Body/PXPackedBodyState.h"

namespace PackedBodyStateFuzz {
bool Finite(const Vector4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
}  // namespace PackedBodyStateFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace PackedBodyStateFuzz;
    // A private copy, so a read past the end shows under the sanitizers.
    std::vector<zk_uint8> block(data, data + size);
    const zk_int64 count = PXPackedBodyState::CountOfBlock(block.data(), block.size());
    const Vector4 origin{1.0f, -2.0f, 3.0f, 1.0f};
    for (zk_int64 i = 0; i < count; ++i) {
        const PXPackedBodyState s = PXPackedBodyState::Decode(
            block.data() + PXPackedBodyState::kHeaderSize + static_cast<zk_size_t>(i) * PXPackedBodyState::kStateSize,
            origin);
        if (!Finite(s.rotation) || !Finite(s.position)) std::abort();
    }

    MdlSkeleton* skeleton = PXModelBodyFixture::NewSkeleton(ZKKR::GetDefaultHeap(), {u"a", u"b", u"c"});
    {
        PXModelBodyFixture::PhysicsData physics;
        physics.Add("a", 0, 1.0f);
        physics.Add("b", 0, 0.0f);
        physics.Add("c", 0, 2.0f);
        PXModelRigidBody model(ZKKR::GetDefaultHeap());
        if (!model.Create(skeleton, &physics, false)) std::abort();
        const bool applied = model.ApplyPackedState(origin, block.data(), block.size());
        if (applied != (count == 3)) std::abort();
        model.Reset();
    }
    ZKUT::DropRef(skeleton);
    return 0;
}
