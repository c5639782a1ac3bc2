// Offers arbitrary bytes as a map's filter parameter file to the resource that holds it: byte 0
// chooses the file's name (a map's, one that names no map, or one made of the input's next bytes),
// the rest is the file. The resource and the file data beside it load it, load it again, give it
// up through each of their ways (release, unload, a refused load after an accepted one) and load
// it once more. An accepted file is the resource's own copy, which every answer of its reader lies
// inside; a refused one keeps no bytes and never looks loaded; every block is given back when the
// resource goes; the map id a name gives is -1 or packs the name's four numbers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Graphics/Filter/FilterModule.h"
#include "Title/Source/Graphics/Filter/FilterParamFileData.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamResourceObject.h"
#include "Title/Source/Graphics/Filter/ValueAccessorSlot.h"

namespace FilterParamResourceFuzzDetail {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The run-time library's heap (one malloc block each, so the sanitizers see a read past a copy),
// counting the blocks it holds.
class CountingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingHeap() : ZKForwardingAllocatorTo(ZKKR::GetFallbackHeap()) {}
    void* Allocate(zk_size_t size) override { return Count(ZKForwardingAllocatorTo::Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Count(ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void Free(void* block) override {
        if (block != nullptr) --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    int live = 0;

private:
    void* Count(void* block) {
        if (block != nullptr) ++live;
        return block;
    }
};

void Inside(const void* p, std::size_t length, const FilterParamFileData& data) {
    if (p == nullptr || length == 0) return;
    const auto* at = static_cast<const std::uint8_t*>(p);
    const auto* begin = static_cast<const std::uint8_t*>(data.GetBytes().GetData());
    Check(begin != nullptr && at >= begin && at + length <= begin + data.GetBytes().GetSize());
}

void Name(const char* name, const FilterParamFileData& data) {
    if (name == nullptr) return;
    const auto* at = reinterpret_cast<const std::uint8_t*>(name);
    const auto* begin = static_cast<const std::uint8_t*>(data.GetBytes().GetData());
    const auto* end = begin + data.GetBytes().GetSize();
    Check(begin != nullptr && at >= begin && at < end && std::memchr(at, 0, static_cast<std::size_t>(end - at)) != nullptr);
}

// What a loaded file's reader answers lies inside the holder's copy; an unloaded holder answers
// nothing.
void Ask(const FilterParamFileData& data, bool loaded) {
    const RaveloFilterParamReaderImplBase& reader = data.GetReader();
    if (!loaded) {
        Check(!reader.IsLoaded() && reader.GetGroupCount() == 0 && data.GetBytes().GetData() == nullptr);
        return;
    }
    Check(reader.IsLoaded() && reader.GetBytes() == data.GetBytes().GetData());
    for (zk_int32 g = 0; g < reader.GetGroupCount() && g < 64; ++g) {
        Name(reader.GetGroupName(g), data);
        for (zk_int32 f = 0; f < reader.GetFieldCount(g) && f < 64; ++f) {
            const void* values = nullptr;
            const char* name = nullptr;
            zk_int32 count = 0;
            const zk_int32 code = reader.GetField(&values, &name, &count, g, f);
            Name(name, data);
            Check(count >= 0);
            Inside(values, static_cast<std::size_t>(count) * ValueAccessorTypeWidth(code), data);
            const void* keys = nullptr;
            if (reader.GetFieldKeys(&keys, &count, g, f)) Inside(keys, static_cast<std::size_t>(count) * 4, data);
        }
    }
    for (zk_int32 s = 0; s < reader.GetSetCount() && s < 64; ++s)
        Inside(reader.GetSet(s), static_cast<std::size_t>(reader.GetGroupCount()) + 1, data);
}

// The path the choice names: a map's file, a name of the wrong length, or the input's next bytes
// as a name (each byte a character).
std::u16string PathFor(zk_uint8 choice, const std::uint8_t* data, std::size_t size) {
    switch (choice % 3) {
        case 0:
            return u"map:/Filter/filter_m12_01_03_04.fltparam";
        case 1:
            return u"map:\\Filter\\filter_m10_02.fltparam";
        default: {
            std::u16string path = u"map:/Filter/";
            for (std::size_t i = 0; i < size && i < 32 && data[i] != 0; ++i) path += static_cast<char16_t>(data[i]);
            return path;
        }
    }
}

}  // namespace FilterParamResourceFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = FilterParamResourceFuzzDetail;
    if (size < 1 || size > (1u << 20)) return 0;
    static const bool registered =
        (ZKRF::RegisterReflectionModule(), RegisterFrameworkResourceModule(), RegisterTitleFilterModule(), true);
    (void)registered;
    const std::u16string path = detail::PathFor(data[0], data + 1, size - 1);
    // The file: a copy of exactly its size, which the resource reads as the loader hands it over.
    std::vector<std::uint8_t> file(data + 1, data + size);
    const zk_int32 mapId = RaveloFilterParamResourceObject::MapIdFromPath(path.c_str());
    detail::CountingHeap heap;
    {
        RaveloFilterParamResourceObject resource(path.c_str(), &heap);
        detail::Check(resource.GetMapId() == mapId && !resource.GetData().IsLoaded());
        void* bytes = file.empty() ? nullptr : file.data();
        const zk_uint32 length = static_cast<zk_uint32>(file.size());
        const bool accepted = resource.OnFileRead(bytes, length);
        detail::Check(resource.GetData().IsLoaded() == accepted);
        detail::Check(resource.GetMainMemorySize() == (accepted ? length : 0u));
        detail::Check(accepted || heap.live == 0);
        detail::Ask(resource.GetData(), accepted);
        // Loaded again over the first copy.
        detail::Check(resource.OnFileRead(bytes, length) == accepted);
        detail::Ask(resource.GetData(), accepted);
        resource.ReleaseData();
        detail::Ask(resource.GetData(), false);
        detail::Check(resource.OnFileRead(bytes, length) == accepted);
        resource.DoUnload();
        detail::Ask(resource.GetData(), false);
        detail::Check(heap.live == 0);
        // A refused load after an accepted one keeps nothing of either.
        detail::Check(resource.OnFileRead(bytes, length) == accepted);
        const zk_uint8 damaged[4] = {'F', 'X', 'X', 'X'};
        detail::Check(!resource.OnFileRead(const_cast<zk_uint8*>(damaged), sizeof damaged));
        detail::Ask(resource.GetData(), false);
        detail::Check(!resource.OnFileRead(nullptr, length));
        detail::Check(resource.OnFileRead(bytes, length) == accepted);
        detail::Ask(resource.GetData(), accepted);
    }
    detail::Check(heap.live == 0);
    {
        FilterParamFileData holder;
        holder.Init(&heap);
        detail::Check(holder.GetMapId() == -1);
        const bool accepted = holder.LoadFromBytes(file.data(), file.size());
        detail::Ask(holder, accepted);
        detail::Check(holder.LoadFromBytes(file.data(), file.size()) == accepted);
        detail::Check(heap.live == (accepted ? 1 : 0));
        holder.Unload();
        detail::Ask(holder, false);
        detail::Check(holder.IsLoaded() == accepted);
        holder.Destroy();
    }
    detail::Check(heap.live == 0);
    return 0;
}
