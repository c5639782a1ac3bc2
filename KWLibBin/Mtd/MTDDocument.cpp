/*
 * Turns the bytes of one material definition into a chunk tree and answers questions about its
 * first data set. Load builds the tree that the look-ups read; without one the counts are 0 and
 * the accessors point at nothing. FindParam yields an index, GetParam wraps that parameter in an
 * accessor, and the accessor's value getters copy elements out through one shared template. Texts
 * are read through ReadText, which touches the member first, so even const calls can act on the
 * tree.
 */
#include "KWLibBin/Mtd/MTDDocument.h"

#include <cstring>

#include "KWLibBin/CItemManager.h"
#include "KWLibBin/CStream.h"
#include "KWLibBin/MtlDataBin.h"

namespace MTD {

using namespace ns_MtlDataBin;

namespace MTDDocumentDetail {

// The text as a zero-terminated string ("" while it holds no characters). A read of a text counts
// as a change of it for the memory manager.
const char* ReadText(CTextMember& text) {
    // A touch makes the member resident when a memory manager keeps it; without one it does nothing.
    text.Touch();
    if (KWLibBin::CItemManager* manager = text.GetManager()) manager->NoteChanged(&text, text.GetInfo());
    // A loaded text keeps a zero after its characters; an empty or released one has none.
    if (text.GetStore().GetLength() <= text.GetCount() || !text.GetElements()) return "";
    return text.GetElements();
}

void AppendWide(CTextMember& text, ZKTX::ZKWString& out) {
    const char* characters = ReadText(text);
    // A first byte of zero gives length 0, so the count of a released text is never applied to the
    // "" that ReadText returns for it. Any other text is converted over its whole count, zeros
    // inside included, whereas GetName stops at the first zero.
    const std::int32_t length = characters[0] ? text.GetCount() : 0;
    if (length > 0) out.appendConverted(characters, length, ZKTX::CS_SHIFT_JIS);
}

// The first value chunk of the parameter when it is of the class asked for, else null.
template <class ValueChunk>
ValueChunk* FirstValueChunk(CMTDParamChunk* param) {
    if (!param || param->values.GetCount() < 1) return nullptr;
    return dynamic_cast<ValueChunk*>(param->values.GetChunkAt(0));
}

// True means that a chunk of the right class was found, not that anything was written. With two
// values held, k = 0 and 1 pass the test n > k and the last two outputs keep the caller's values;
// an empty array writes none and still gives true.
template <class ValueChunk, class Out, class Convert>
bool ReadValues(CMTDParamChunk* param, Out* const (&outputs)[4], Convert convert) {
    ValueChunk* chunk = FirstValueChunk<ValueChunk>(param);
    if (!chunk) return false;
    chunk->values.Touch();
    // Elements that are not in memory (a released array without a manager) are not there to give.
    std::int32_t n = chunk->values.GetCount();
    if (chunk->values.GetStore().GetLength() < n) n = chunk->values.GetStore().GetLength();
    const auto* elements = chunk->values.GetElements();
    for (std::int32_t k = 0; k < 4; ++k)
        if (outputs[k] && n > k) *outputs[k] = convert(elements[k]);
    return true;
}

}  // namespace MTDDocumentDetail

MTDParamAccessorConst::~MTDParamAccessorConst() {
    param = nullptr;
    typeCache = -1;
}

std::int32_t MTDParamAccessorConst::GetValueType() const {
    if (!param) return -1;
    // -1 stands both for "not looked up yet" and for an unknown name, so an unknown name is
    // searched again on each call, while a found index is kept for the accessor's life.
    if (typeCache == -1) typeCache = FindValueType(MTDDocumentDetail::ReadText(param->typeName));
    return typeCache;
}

bool MTDParamAccessorConst::GetBools(bool* v0, bool* v1, bool* v2, bool* v3) const {
    // The result is not used: the class of the value chunk, not the type name, decides whether the
    // read succeeds. The call only fills the type cache.
    GetValueType();
    bool* const outputs[4] = {v0, v1, v2, v3};
    return MTDDocumentDetail::ReadValues<CMTDValueU8Chunk>(param, outputs, [](unsigned char v) { return v != 0; });
}

bool MTDParamAccessorConst::GetU8Values(std::uint8_t* v0, std::uint8_t* v1, std::uint8_t* v2, std::uint8_t* v3) const {
    GetValueType();
    std::uint8_t* const outputs[4] = {v0, v1, v2, v3};
    return MTDDocumentDetail::ReadValues<CMTDValueU8Chunk>(param, outputs,
                                                           [](unsigned char v) { return std::uint8_t{v}; });
}

bool MTDParamAccessorConst::GetInts(std::int32_t* v0, std::int32_t* v1, std::int32_t* v2, std::int32_t* v3) const {
    GetValueType();
    std::int32_t* const outputs[4] = {v0, v1, v2, v3};
    return MTDDocumentDetail::ReadValues<CMTDValueS32Chunk>(param, outputs, [](int v) { return std::int32_t{v}; });
}

// Nothing is converted between element types: a parameter whose first value chunk holds integers
// gives false here.
bool MTDParamAccessorConst::GetFloats(float* v0, float* v1, float* v2, float* v3) const {
    GetValueType();
    float* const outputs[4] = {v0, v1, v2, v3};
    return MTDDocumentDetail::ReadValues<CMTDValueF32Chunk>(param, outputs, [](float v) { return v; });
}

bool MTDParamAccessorConst::GetName(ZKTX::ZKString& name) const {
    if (!param) return false;
    name.assign(MTDDocumentDetail::ReadText(param->name));
    return true;
}

bool MTDParamAccessorConst::GetNameWide(ZKTX::ZKWString& name) const {
    if (!param) return false;
    // Cleared because AppendWide only appends; on the false return above, the caller's string
    // stays untouched.
    name.clear();
    MTDDocumentDetail::AppendWide(param->name, name);
    return true;
}

MTDTexmapAccessorConst::~MTDTexmapAccessorConst() { texmap = nullptr; }

MTDDocument::~MTDDocument() { Release(); }

bool MTDDocument::Load(const void* bytes, std::size_t size) {
    // The old tree goes before the arguments are checked, so a refused call also leaves the
    // document empty.
    Release();
    // The stream takes a signed 32-bit size; 0x80000000 would turn negative in the cast below.
    if (!bytes || size > 0x7FFFFFFF) return false;
    try {
        root = new CMTDRootChunk;
    } catch (...) {
        root = nullptr;
    }
    if (!root) return false;
    // Must come before Read: it leaves the header's signature sized to its four bytes, which a
    // newly built header does not have.
    root->DetachManager();
    // The reader never writes through the stream.
    KWLibBin::CMemoryStream stream(const_cast<void*>(bytes), static_cast<std::int32_t>(size));
    const bool ok = root->Read(stream);
    stream.Close();
    // A failed read may leave a partly filled tree, which must not be seen by the look-ups.
    if (!ok) Release();
    return ok;
}

void MTDDocument::Release() {
    delete root;
    root = nullptr;
}

CMTDDataSetChunk* MTDDocument::FirstDataSet() const {
    if (!root || !root->GetMaterial()) return nullptr;
    CMTDMaterialChunk* material = root->GetMaterial();
    return material->dataSets.GetCount() > 0 ? material->dataSets.GetTypedChunk(0) : nullptr;
}

std::uint32_t MTDDocument::GetParamCount() const {
    CMTDDataSetChunk* set = FirstDataSet();
    return set ? static_cast<std::uint32_t>(set->params.GetCount()) : 0;
}

std::uint32_t MTDDocument::GetTexmapCount() const {
    CMTDDataSetChunk* set = FirstDataSet();
    return set ? static_cast<std::uint32_t>(set->texmaps.GetCount()) : 0;
}

MTDParamAccessorConst MTDDocument::GetParam(std::uint32_t index) const {
    // The check also covers the dereference below, since an index under the count means that a
    // data set exists. A -1 from FindParam becomes 0xFFFFFFFF here and so gives an accessor to
    // nothing.
    if (index >= GetParamCount()) return MTDParamAccessorConst();
    return MTDParamAccessorConst(FirstDataSet()->params.GetTypedChunk(static_cast<std::int32_t>(index)));
}

MTDTexmapAccessorConst MTDDocument::GetTexmap(std::uint32_t index) const {
    if (index >= GetTexmapCount()) return MTDTexmapAccessorConst();
    return MTDTexmapAccessorConst(FirstDataSet()->texmaps.GetTypedChunk(static_cast<std::int32_t>(index)));
}

std::int32_t MTDDocument::FindParam(const char* name) const {
    CMTDDataSetChunk* set = FirstDataSet();
    if (!set || !name) return -1;
    for (std::int32_t i = 0; i < set->params.GetCount(); ++i) {
        CMTDParamChunk* param = set->params.GetTypedChunk(i);
        if (param && std::strcmp(MTDDocumentDetail::ReadText(param->name), name) == 0) return i;
    }
    return -1;
}

std::int32_t MTDDocument::FindParam(const zk_wchar* name) const {
    if (!name) return -1;
    const ZKTX::ZKString narrow(name, -1, ZKTX::CS_SHIFT_JIS);
    return FindParam(narrow.c_str());
}

// True with an empty text when the material names no shader; false leaves the caller's text as it
// was.
bool MTDDocument::GetShaderText(ZKTX::ZKWString& text) const {
    if (!root) return false;
    text.clear();
    if (CMTDMaterialChunk* material = root->GetMaterial()) MTDDocumentDetail::AppendWide(material->shaderText, text);
    return true;
}

}  // namespace MTD
