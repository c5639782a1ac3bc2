/*
 * Describes one scene twice: as type descriptors for the archiver, and as the contents of a file
 * for the writer. The two halves share no table, so an offset, width or count changed in one must
 * be changed in the other and in the structures they mirror. The writer's types stand in the order
 * root, leaf, inner, whatever order the registration uses.
 */
#include "Fixtures/SerializeLightSample.h"

namespace ZKTest {

void RegisterLightSample(ZKSL::ZKSerializeLightArchiver& archiver, zk_uint32 leafSize, bool leafFirst) {
    using ZKSL::AppendFieldRecord;
    const zk_int32 leaf = static_cast<zk_int32>(leafSize);
    auto registerLeaf = [&] {
        ZKSL::ZKSerializeLightTypeDescriptor* type = archiver.RegisterType(leafSize, 4, &kLightLeafKey);
        AppendFieldRecord(type->primitives, {0, 4, 1, -1, nullptr, 0});
        AppendFieldRecord(type->primitives, {4, 2, 2, -1, nullptr, 0});
        // Only the 12-byte leaf has a field at 8; describing it for an 8-byte leaf would reach
        // into the next one.
        if (leafSize >= 12) AppendFieldRecord(type->primitives, {8, 4, 1, -1, nullptr, 0});
    };
    if (leafFirst) registerLeaf();
    ZKSL::ZKSerializeLightTypeDescriptor* root = archiver.RegisterType(sizeof(LightRoot), 8, &kLightRootKey);
    // The numbers are offset, element size, fixed count and offset of the count, with -1 where one
    // does not apply. Here the count is read from the word at 4.
    AppendFieldRecord(root->pointers, {0, leaf, -1, 4, &kLightLeafKey, 0});
    AppendFieldRecord(root->pointers, {8, leaf, -1, -1, &kLightLeafKey, 0});
    AppendFieldRecord(root->pointers, {12, leaf, 2, -1, &kLightLeafKey, ZKSL::kFieldInlinePointerArray});
    AppendFieldRecord(root->pointers, {20, 4, -1, 24, nullptr, 0});
    AppendFieldRecord(root->pointers, {28, 2, -1, 32, nullptr, 0});
    AppendFieldRecord(root->primitives, {36, 4, 1, -1, nullptr, 0});
    AppendFieldRecord(root->primitives, {40, 8, 1, -1, nullptr, 0});
    AppendFieldRecord(root->nested, {48, sizeof(LightInner), 1, -1, &kLightInnerKey, 0});
    if (!leafFirst) registerLeaf();
    ZKSL::ZKSerializeLightTypeDescriptor* inner = archiver.RegisterType(sizeof(LightInner), 4, &kLightInnerKey);
    AppendFieldRecord(inner->primitives, {0, 4, 1, -1, nullptr, 0});
    AppendFieldRecord(inner->primitives, {4, 2, 2, -1, nullptr, 0});
}

SerializeLightWriter MakeLightSample(zk_uint32 leafSize, bool singleOnRoot) {
    SerializeLightWriter writer;
    writer.fileVersion = leafSize >= 12 ? 2 : 1;
    writer.requiredVersion = writer.fileVersion;
    // One instance without fields holds the root's 56 bytes in the layout until its values are
    // known.
    writer.types.push_back({sizeof(LightRoot), 8, {{}}});
    LightType leaves{leafSize, 4, {}};
    // Leaf 2, for example, holds 102, the pair 2 and -2 (stored as 0xFFFE) and, in the 12-byte
    // form, 0x52.
    for (zk_int32 i = 0; i < 3; ++i) {
        std::vector<LightField> fields = {{0, 4, static_cast<zk_uint64>(100 + i)},
                                          {4, 2, static_cast<zk_uint16>(i)},
                                          {6, 2, static_cast<zk_uint16>(-i)}};
        if (leafSize >= 12) fields.push_back({8, 4, static_cast<zk_uint64>(0x50 + i)});
        leaves.instances.push_back(fields);
    }
    writer.types.push_back(leaves);
    writer.types.push_back({sizeof(LightInner), 4, {}});
    // Entry 0 is a placeholder. The layout depends on how many entries there are, not on their
    // values, so it can be patched afterwards.
    writer.pointerRegion = {0, 0xFFFFFFFFu};
    writer.region2 = {1, 2, 0xFFFF};
    writer.region4 = {0xDEADBEEFu};
    writer.region8 = {0x1122334455667788ull};

    // Every count must be final by now. With 12-byte leaves, the leaves start at 56, the pointer
    // region at 92 and the 2-byte region at 100.
    const LightLayout layout = writer.Layout();
    auto leafAt = [&](size_t i) { return layout.Instance(writer.types, 1, i); };
    writer.pointerRegion[0] = leafAt(2);
    // Offset 0 is the root itself, so singleOnRoot yields a real pointer; null is 0xFFFFFFFF.
    writer.types[0].instances[0] = {
        {0, 4, leafAt(0)},
        {4, 4, 3},
        {8, 4, singleOnRoot ? 0u : leafAt(1)},
        {12, 4, leafAt(0)},
        {16, 4, 0xFFFFFFFFu},
        {20, 4, layout.pointerRegion},
        {24, 4, 2},
        {28, 4, layout.region2},
        {32, 4, 3},
        {36, 4, 0xA5A5A5A5u},
        {40, 8, 0x0102030405060708ull},
        {48, 4, 7},
        {52, 2, 8},
        {54, 2, 9},
    };
    return writer;
}

}  // namespace ZKTest
