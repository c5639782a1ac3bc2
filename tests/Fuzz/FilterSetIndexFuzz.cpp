// Arbitrary bytes as a map filter parameter file whose set table feeds the filter-set index: when
// the reader takes the file, the index built over a fixed registry keeps its sets in strictly
// ascending id order with consistent links, and every set's byte of every group is found again by
// name; driving the key stacks by name through the index stays inside the table.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Title/Source/Graphics/Filter/FilterSetGroupIndex.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamReader.h"
#include "Title/Source/Graphics/Filter/ValueAccessorTable.h"

namespace FilterSetIndexFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Registry {
    float values[4] = {};
    MetaInfoRegistry registry{nullptr};
    Registry() {
        static const char* const kGroups[] = {"SSAO", "Bloom", "Fog", "Bloom"};
        registry.BeginRegistration(nullptr);
        for (int i = 0; i < 4; ++i) {
            zk_int32 g = -1;
            registry.AddGroup(&g, kGroups[i]);
            registry.AddParameter(g, "Alpha", MetaInfoFloat(&values[i], 0.0f, 1.0f, 0.1f), 0, 1, 0);
        }
        registry.EndRegistration();
    }
};

}  // namespace FilterSetIndexFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FilterSetIndexFuzz;
    if (size > (1u << 20)) return 0;
    std::vector<std::uint8_t> image(data, data + size);
    FilterParamVer3::RaveloFilterParamReaderImplVer3 reader;
    if (!reader.Open(image.data(), size)) return 0;
    Registry fields;
    const std::vector<MetaInfoGroup>& groups = fields.registry.GetGroups();
    FilterSetGroupIndex index(ZKKR::GetDefaultHeap());
    const zk_uint8 extra[] = {0, 255, size > 0 ? data[0] : zk_uint8{1}};
    Check(index.Build(&groups, &reader, extra, 3));
    int previous = -1;
    for (const FilterSetGroupIndex::SetNode* node = index.GetFirstSet(); node != nullptr; node = node->next) {
        Check(node->id > previous);
        Check(node->next == nullptr || node->next->previous == node);
        previous = node->id;
        for (zk_int32 g = 0; g < index.GetGroupCount(); ++g) {
            zk_uint8 choice = 0;
            zk_int32 found = -1;
            Check(index.Lookup(node->id, index.GetGroupName(g), &choice, &found));
            // The second "Bloom" is found as the first.
            Check(found <= g && choice == node->choices[found]);
        }
    }
    ValueAccessorTable table(ZKKR::GetDefaultHeap());
    table.Build(&fields.registry, &reader);
    FilterSetApplier applier(&index, &table);
    for (const FilterSetGroupIndex::SetNode* node = index.GetFirstSet(); node != nullptr; node = node->next)
        applier.ApplySet(node->id, groups, 0.5f);
    FilterGroupStackAccess access(&index, &table);
    for (int i = 0; i < 6; ++i) access.PushTopAll(0.1f);
    access.PushSecondary("Fog", 3, 0.0f);
    Check(access.GetDepth("Fog") == 0);
    access.PopAll(0.0f);
    table.Update(0.5f);
    return 0;
}
