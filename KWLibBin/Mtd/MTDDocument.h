// One material definition read from memory, and the read-only accessors through which the material
// code asks for its parameters and texture maps. Only the first data set of the material counts.
// Accessors point into the document's chunk tree without owning it: a Load or Release of the
// document invalidates every accessor it gave out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ns_MtlDataBin {
class CMTDDataSetChunk;
class CMTDParamChunk;
class CMTDRootChunk;
class CMTDTexmapChunk;
}  // namespace ns_MtlDataBin

namespace MTD {

// One parameter, or nothing. The getters of values fill up to four outputs (null ones are skipped)
// from the parameter's first value chunk, which must hold the element type asked for; outputs
// beyond the values held stay as they were.
class MTDParamAccessorConst {
public:
    MTDParamAccessorConst() = default;
    explicit MTDParamAccessorConst(ns_MtlDataBin::CMTDParamChunk* chunk) : param(chunk) {}
    virtual ~MTDParamAccessorConst();

    // The index of the type name in the value type table (0-11), or -1 (also when empty).
    std::int32_t GetValueType() const;
    bool GetBools(bool* v0 = nullptr, bool* v1 = nullptr, bool* v2 = nullptr, bool* v3 = nullptr) const;
    // The raw 8-bit elements that GetBools turns into 0 or 1.
    bool GetU8Values(std::uint8_t* v0 = nullptr, std::uint8_t* v1 = nullptr, std::uint8_t* v2 = nullptr,
                     std::uint8_t* v3 = nullptr) const;
    bool GetInts(std::int32_t* v0 = nullptr, std::int32_t* v1 = nullptr, std::int32_t* v2 = nullptr,
                 std::int32_t* v3 = nullptr) const;
    bool GetFloats(float* v0 = nullptr, float* v1 = nullptr, float* v2 = nullptr, float* v3 = nullptr) const;
    // The name up to its first zero byte; false when the accessor points at nothing.
    bool GetName(ZKTX::ZKString& name) const;
    // The name converted from Shift-JIS; false when the accessor points at nothing.
    bool GetNameWide(ZKTX::ZKWString& name) const;

    bool IsValid() const { return param != nullptr; }
    ns_MtlDataBin::CMTDParamChunk* GetParamChunk() const { return param; }

private:
    ns_MtlDataBin::CMTDParamChunk* param = nullptr;
    mutable std::int32_t typeCache = -1;
};

// One texture map, or nothing; the material code reads the chunk's name and two integers itself.
class MTDTexmapAccessorConst {
public:
    MTDTexmapAccessorConst() = default;
    explicit MTDTexmapAccessorConst(ns_MtlDataBin::CMTDTexmapChunk* chunk) : texmap(chunk) {}
    virtual ~MTDTexmapAccessorConst();

    bool IsValid() const { return texmap != nullptr; }
    ns_MtlDataBin::CMTDTexmapChunk* GetTexmapChunk() const { return texmap; }

private:
    ns_MtlDataBin::CMTDTexmapChunk* texmap = nullptr;
};

// Owns the chunk tree of the last successful Load; empty before, after a failed Load and after
// Release. Loading costs one pass over the bytes; look-ups by name are linear in the parameters.
class MTDDocument {
public:
    MTDDocument() = default;
    MTDDocument(const MTDDocument&) = delete;
    MTDDocument& operator=(const MTDDocument&) = delete;
    ~MTDDocument();

    // Reads the whole file; the bytes need to stay unchanged only during the call.
    bool Load(const void* bytes, std::size_t size);
    void Release();

    std::uint32_t GetParamCount() const;
    std::uint32_t GetTexmapCount() const;
    // Accessors to nothing for an index at or beyond the count.
    MTDParamAccessorConst GetParam(std::uint32_t index) const;
    MTDTexmapAccessorConst GetTexmap(std::uint32_t index) const;
    // The index of the first parameter whose name equals the given one byte for byte, or -1.
    std::int32_t FindParam(const char* name) const;
    // The wide name converted to Shift-JIS, then as above.
    std::int32_t FindParam(const zk_wchar* name) const;
    // The material's shader text converted from Shift-JIS; false without a tree.
    bool GetShaderText(ZKTX::ZKWString& text) const;

    const ns_MtlDataBin::CMTDRootChunk* GetRoot() const { return root; }

private:
    ns_MtlDataBin::CMTDDataSetChunk* FirstDataSet() const;

    ns_MtlDataBin::CMTDRootChunk* root = nullptr;
};

}  // namespace MTD
