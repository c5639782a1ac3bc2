#include "KWLibBin/CItem.h"

#include "KWLibBin/CStream.h"

namespace KWLibBin {

CItem::~CItem() = default;
void CItem::Clear() { Reset(false); }
bool CItem::IsReleasable() const { return true; }

void CItem::CopyFrom(const CItem& other) {
    Reset(false);
    loaded = other.loaded;
}

void CItem::Touch() {}

void CItem::Unload(bool) {
    if (!IsReleasable()) return;
    Reset(true);
    if (IsReleasable()) loaded = false;
}

bool CItem::IsEqual(const CItem&) const { return false; }
bool CItem::Read(CStream&, CChunk*, bool) { return false; }
bool CItem::Skip(CStream&, CChunk*, bool) { return false; }
bool CItem::WriteHead(CStream&, bool) { return false; }
bool CItem::Write(CStream&, bool) { return false; }

void CItem::Reset(bool release) {
    if (!release) loaded = true;
}

bool CItem::IsChunk() const { return false; }

bool CItem::WriteTypeCode(CStream& stream) {
    const std::uint8_t code = GetType();
    return stream.Write(&code, 1) == 1;
}

bool CItem::WriteWithType(CStream& stream, bool swap) { return WriteTypeCode(stream) && Write(stream, swap); }

CItem* CItem::Clone() const {
    CItem* copy = CreateNew();
    if (copy) copy->CopyFrom(*this);
    return copy;
}

}  // namespace KWLibBin
