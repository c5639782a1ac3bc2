#include "Title/Source/Game/FaceGen/FaceGenFileReaders.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/FaceGen/FaceGenBufferReader.h"

namespace FaceGenFileReadersDetail {

constexpr zk_size_t kHeaderBytes = 56;  // after the 8-byte magic, in EGM, EGT and TRI alike
constexpr zk_size_t kCtlHeaderBytes = 24;

zk_uint32 HeaderU32(const zk_uint8* header, zk_size_t offsetFromMagic) {
    return ZKUT::LoadLittleEndian32(header + offsetFromMagic);
}

// Opens the block with the reader's magic and reads the 56 header bytes behind it.
bool OpenWithHeader(FaceGenBufferReader& reader, const void* block, zk_size_t size, zk_uint8* header) {
    return reader.Open(block, size) && reader.Read(header, 1, kHeaderBytes);
}

bool ReadU32(FaceGenBufferReader& reader, zk_uint32& value) {
    zk_uint8 bytes[4];
    if (!reader.Read(bytes, 4, 1)) return false;
    value = ZKUT::LoadLittleEndian32(bytes);
    return true;
}

bool ReadF32(FaceGenBufferReader& reader, float& value) {
    zk_uint32 bits = 0;
    if (!ReadU32(reader, bits)) return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

// count records of T, each nothing but 4-byte little-endian fields (f32 or u32, no padding), in
// one read straight into their storage; each field is then turned into host order in place. A
// read that would pass the end copies nothing.
template <class T>
bool ReadWords(FaceGenBufferReader& reader, T* records, zk_size_t count) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0 && alignof(T) == 4,
                  "a record read whole must be 4-byte fields only");
    if (!reader.Read(records, sizeof(T), count)) return false;
    zk_uint8* bytes = reinterpret_cast<zk_uint8*>(records);
    for (zk_size_t at = 0; at < count * sizeof(T); at += 4) {
        const zk_uint32 field = ZKUT::LoadLittleEndian32(bytes + at);
        std::memcpy(bytes + at, &field, sizeof field);
    }
    return true;
}

// The file sizes of the records the TRI lists read whole.
static_assert(sizeof(FaceGenVector3) == 12 && sizeof(FaceGenTexCoord) == 8);
static_assert(sizeof(FaceGenTriTriangle) == 12 && sizeof(FaceGenTriQuad) == 16);

// Sizes the list to count and reads its records in one read.
template <class T>
bool ReadItems(FaceGenBufferReader& reader, zk_size_t count, FaceGenList<T>& list) {
    list.resize(count);
    return ReadWords(reader, list.data(), count);
}

// One stored offset: the i16 triple times the scale, multiplied in double precision.
bool ReadScaledTriple(FaceGenBufferReader& reader, float scale, FaceGenVector3& out) {
    zk_uint8 bytes[6];
    if (!reader.Read(bytes, 2, 3)) return false;
    const auto component = [&](int i) {
        const zk_int16 value = static_cast<zk_int16>(ZKUT::LoadLittleEndian16(bytes + 2 * i));
        return static_cast<float>(static_cast<double>(value) * static_cast<double>(scale));
    };
    out.x = component(0);
    out.y = component(1);
    out.z = component(2);
    return true;
}

// Whether count items of eachBytes bytes could still follow in the block; a header count that
// fails this is refused before any list is sized from it.
bool Fits(const FaceGenBufferReader& reader, zk_uint64 count, zk_uint64 eachBytes) {
    if (count == 0 || eachBytes == 0) return true;
    return count <= reader.GetRemaining() / eachBytes;
}

// What a file's header promises at the least, added up without overflow against the bytes left.
class Budget {
public:
    explicit Budget(const FaceGenBufferReader& reader) : m_left(reader.GetRemaining()) {}
    void Take(zk_uint64 count, zk_uint64 eachBytes) {
        if (!m_fits || count == 0 || eachBytes == 0) return;
        if (count > m_left / eachBytes) {
            m_fits = false;
            return;
        }
        m_left -= count * eachBytes;
    }
    bool Fits() const { return m_fits; }

private:
    zk_uint64 m_left;
    bool m_fits = true;
};

// L characters of 1 byte (narrow) or 2 (UTF-16) into the form the wide flag names, keeping the
// first keep of them; the other form is emptied. The characters come in one read into a temporary
// buffer, so a label whose read fails stays empty.
bool ReadLabel(FaceGenBufferReader& reader, zk_uint32 length, zk_size_t keep, bool wide, FaceGenLabel& label) {
    label.isWide = wide ? 1 : 0;
    label.narrow.clear();
    label.wide.clear();
    const zk_size_t unit = wide ? 2 : 1;
    if (!Fits(reader, length, unit)) return false;
    FaceGenList<zk_uint8> characters;
    characters.resize(length * unit);
    if (!reader.Read(characters.data(), unit, length)) return false;
    if (keep > length) keep = length;
    if (wide) {
        label.wide.resize(keep);
        for (zk_size_t i = 0; i < keep; ++i)
            label.wide[i] = static_cast<zk_wchar>(ZKUT::LoadLittleEndian16(characters.data() + 2 * i));
    } else {
        label.narrow.assign(characters.begin(), characters.begin() + static_cast<std::ptrdiff_t>(keep));
    }
    return true;
}

// A TRI label: the count includes a terminating character that is not kept.
bool ReadTriLabel(FaceGenBufferReader& reader, bool wide, FaceGenLabel& label) {
    zk_uint32 length = 0;
    if (!ReadU32(reader, length)) return false;
    return ReadLabel(reader, length, length > 1 ? length - 1 : 0, wide, label);
}

bool ReadEgmModes(FaceGenBufferReader& reader, zk_uint32 vertexCount, FaceGenList<FaceGenEgmMode>& modes) {
    for (FaceGenEgmMode& mode : modes) {
        mode.offsets.resize(vertexCount);
        float scale = 0.0f;
        if (!ReadF32(reader, scale)) return false;
        for (FaceGenVector3& offset : mode.offsets)
            if (!ReadScaledTriple(reader, scale, offset)) return false;
    }
    return true;
}

bool ReadEgtModes(FaceGenBufferReader& reader, zk_uint32 rows, zk_uint32 columns, FaceGenList<FaceGenEgtMode>& modes) {
    const zk_size_t planeBytes = static_cast<zk_size_t>(rows) * columns;
    for (FaceGenEgtMode& mode : modes) {
        if (!ReadF32(reader, mode.scale)) return false;
        mode.columns = columns;
        mode.rows = rows;
        mode.rowGap = 0;
        if (!Fits(reader, 3, planeBytes)) return false;
        mode.planes.resize(planeBytes * 3);
        // Each plane in one read: the same bytes as row by row, without a pass per empty row.
        for (zk_size_t plane = 0; plane < 3; ++plane)
            if (!reader.Read(mode.planes.data() + plane * planeBytes, 1, planeBytes)) return false;
    }
    return true;
}

// A rows x columns matrix of f32, sized only when its bytes are there.
bool ReadMatrix(FaceGenBufferReader& reader, zk_uint32 rows, zk_uint32 columns, FaceGenMatrix& matrix) {
    if (!Fits(reader, rows, static_cast<zk_uint64>(columns) * 4)) return false;
    matrix.Resize(rows, columns);
    return ReadWords(reader, matrix.values.data(), matrix.values.size());
}

double SumOfSquares(const FaceGenMatrix& matrix) {
    double sum = 0.0;
    for (float value : matrix.values) sum += static_cast<double>(value) * value;
    return sum;
}

double Dot(const FaceGenMatrix& a, const FaceGenMatrix& b) {
    double sum = 0.0;
    const zk_size_t count = a.values.size() < b.values.size() ? a.values.size() : b.values.size();
    for (zk_size_t i = 0; i < count; ++i) sum += static_cast<double>(a.values[i]) * b.values[i];
    return sum;
}

// 1 / value, or 0 for a value of 0: a degenerate direction in a file (all zeros, or attribute 1
// along attribute 0) then yields derived values that move nothing, not infinities that would turn
// every coefficient an edit touches into NaN.
float InverseOrZero(double value) { return value != 0.0 ? static_cast<float>(1.0 / value) : 0.0f; }

// Unit direction of attribute 0, then the unit part of attribute 1 orthogonal to it; and the
// inverse Gram matrix of the two directions.
void DeriveAttributeBasis(const FaceGenMatrix& d0, const FaceGenMatrix& d1, FaceGenMatrix* unit, float* inverseGram) {
    const zk_uint32 n = d0.columns;
    unit[0].Resize(1, n);
    unit[1].Resize(1, n);
    const float inverseLength0 = InverseOrZero(std::sqrt(SumOfSquares(d0)));
    for (zk_uint32 i = 0; i < n; ++i) unit[0].values[i] = d0.values[i] * inverseLength0;
    const float along = static_cast<float>(Dot(d1, unit[0]));
    for (zk_uint32 i = 0; i < n && i < d1.values.size(); ++i) unit[1].values[i] = d1.values[i] - along * unit[0].values[i];
    const float inverseLength1 = InverseOrZero(std::sqrt(SumOfSquares(unit[1])));
    for (zk_uint32 i = 0; i < n; ++i) unit[1].values[i] *= inverseLength1;

    const float m00 = static_cast<float>(Dot(d0, d0));
    const float m01 = static_cast<float>(Dot(d0, d1));
    const float m10 = m01;
    const float m11 = static_cast<float>(Dot(d1, d1));
    const float inverseDeterminant = InverseOrZero(static_cast<double>(m00) * m11 - static_cast<double>(m01) * m10);
    inverseGram[0] = m11 * inverseDeterminant;
    inverseGram[1] = -m01 * inverseDeterminant;
    inverseGram[2] = -m10 * inverseDeterminant;
    inverseGram[3] = m00 * inverseDeterminant;
}

// Section 4: the means and joint matrix of one extra distribution. A read that fails leaves the
// matrix it was reading empty.
bool ReadExtraDistribution(FaceGenBufferReader& reader, zk_uint32 g, zk_uint32 t, FaceGenDistribution& distribution) {
    const zk_uint32 joint = g + t;
    FaceGenMatrix* matrices[3] = {&distribution.geometryMean, &distribution.textureMean, &distribution.jointMatrix};
    const zk_uint32 rows[3] = {g, t, joint};
    const zk_uint32 columns[3] = {1, 1, joint};
    for (int i = 0; i < 3; ++i) {
        if (!ReadMatrix(reader, rows[i], columns[i], *matrices[i])) {
            matrices[i]->Resize(0, 0);
            return false;
        }
    }
    return true;
}

// When the asymmetric mode list is sized: EGM sizes both lists before reading any mode, EGT sizes
// the asymmetric list only once its symmetric modes are read (so a failed symmetric read leaves it
// empty).
enum class AsymmetricSizing { kUpFront, kAfterSymmetric };

// The EGM and EGT layout: the header holds S, A and the basis id from countsAt (behind the
// dimensions), then S + A modes follow. modesFit answers whether that many modes could fit in the
// rest of the block, before any list is sized; readModes reads one list of modes.
template <class Mode, class ModesFit, class ReadModes>
bool ReadModeFile(const char* magic, const void* block, zk_size_t size, zk_size_t countsAt, AsymmetricSizing sizing,
                  zk_uint32& basisId, FaceGenList<Mode>& symmetricModes, FaceGenList<Mode>& asymmetricModes,
                  ModesFit&& modesFit, ReadModes&& readModes) {
    FaceGenBufferReader reader(magic);
    zk_uint8 header[kHeaderBytes];
    bool ok = OpenWithHeader(reader, block, size, header);
    if (ok) {
        const zk_uint32 symmetricCount = HeaderU32(header, countsAt);
        const zk_uint32 asymmetricCount = HeaderU32(header, countsAt + 4);
        basisId = HeaderU32(header, countsAt + 8);
        symmetricModes.clear();
        asymmetricModes.clear();
        const zk_uint64 modeCount = static_cast<zk_uint64>(symmetricCount) + asymmetricCount;
        ok = modeCount == 0 || modesFit(reader, header, modeCount);
        if (ok) {
            symmetricModes.resize(symmetricCount);
            if (sizing == AsymmetricSizing::kUpFront) asymmetricModes.resize(asymmetricCount);
            ok = readModes(reader, header, symmetricModes);
            if (ok) {
                asymmetricModes.resize(asymmetricCount);
                ok = readModes(reader, header, asymmetricModes);
            }
        }
    }
    reader.Close();
    return ok;
}

bool ReadEgm(const void* block, zk_size_t size, zk_uint32& basisId, FaceGenList<FaceGenEgmMode>& symmetricModes,
             FaceGenList<FaceGenEgmMode>& asymmetricModes) {
    // Header: V, then the counts. Each mode: f32 scale and V triples of i16.
    return ReadModeFile(
        "FREGM002", block, size, 4, AsymmetricSizing::kUpFront, basisId, symmetricModes, asymmetricModes,
        [](const FaceGenBufferReader& reader, const zk_uint8* header, zk_uint64 modeCount) {
            return Fits(reader, modeCount, 4 + 6 * static_cast<zk_uint64>(HeaderU32(header, 0)));
        },
        [](FaceGenBufferReader& reader, const zk_uint8* header, FaceGenList<FaceGenEgmMode>& modes) {
            return ReadEgmModes(reader, HeaderU32(header, 0), modes);
        });
}

bool ReadEgt(const void* block, zk_size_t size, zk_uint32& basisId, FaceGenList<FaceGenEgtMode>& symmetricModes,
             FaceGenList<FaceGenEgtMode>& asymmetricModes) {
    // Header: H, W, then the counts. Each mode: f32 scale and three planes of H x W bytes.
    return ReadModeFile(
        "FREGT003", block, size, 8, AsymmetricSizing::kAfterSymmetric, basisId, symmetricModes, asymmetricModes,
        [](const FaceGenBufferReader& reader, const zk_uint8* header, zk_uint64 modeCount) {
            const zk_uint32 rows = HeaderU32(header, 0);
            const zk_uint32 columns = HeaderU32(header, 4);
            // The plane first, so the mode size below cannot overflow.
            return Fits(reader, rows, columns) &&
                   Fits(reader, modeCount, 4 + 3 * static_cast<zk_uint64>(rows) * columns);
        },
        [](FaceGenBufferReader& reader, const zk_uint8* header, FaceGenList<FaceGenEgtMode>& modes) {
            return ReadEgtModes(reader, HeaderU32(header, 0), HeaderU32(header, 4), modes);
        });
}

bool ReadTri(const void* block, zk_size_t size, FaceGenTriData& data) {
    FaceGenBufferReader reader("FRTRI003");
    zk_uint8 header[kHeaderBytes];
    if (!OpenWithHeader(reader, block, size, header)) {
        reader.Close();
        return false;
    }
    const zk_uint32 vertexCount = HeaderU32(header, 0);
    const zk_uint32 triangleCount = HeaderU32(header, 4);
    const zk_uint32 quadCount = HeaderU32(header, 8);
    const zk_uint32 labelledVertexCount = HeaderU32(header, 12);
    const zk_uint32 surfacePointCount = HeaderU32(header, 16);
    const zk_uint32 texCoordCount = HeaderU32(header, 20);
    const zk_uint32 flags = HeaderU32(header, 24);
    const zk_uint32 diffMorphCount = HeaderU32(header, 28);
    const zk_uint32 statMorphCount = HeaderU32(header, 32);
    const zk_uint32 extraVertexCount = HeaderU32(header, 36);
    const bool hasTexture = (flags & 1) != 0;
    const bool wide = (flags & 2) != 0;
    const zk_uint64 allVertices = static_cast<zk_uint64>(vertexCount) + extraVertexCount;

    // The least every section takes, so no list is sized beyond what the block could hold.
    Budget budget(reader);
    budget.Take(allVertices, 12);
    budget.Take(triangleCount, 12);
    budget.Take(quadCount, 16);
    budget.Take(labelledVertexCount, 8);
    budget.Take(surfacePointCount, 20);
    if (hasTexture) {
        budget.Take(texCoordCount == 0 ? vertexCount : texCoordCount, 8);
        if (texCoordCount != 0) {
            budget.Take(triangleCount, 12);
            budget.Take(quadCount, 16);
        }
    }
    budget.Take(diffMorphCount, 8 + 6 * static_cast<zk_uint64>(vertexCount));
    budget.Take(statMorphCount, 8);
    if (!budget.Fits()) {
        reader.Close();
        return false;
    }

    data.labelledVertices.resize(labelledVertexCount);
    data.surfacePoints.resize(surfacePointCount);
    data.diffMorphs.resize(diffMorphCount);
    data.statMorphs.resize(statMorphCount);

    data.vertices.resize(static_cast<zk_size_t>(allVertices));
    data.triangles.resize(triangleCount);
    data.quads.resize(quadCount);
    bool ok = ReadItems(reader, data.vertices.size(), data.vertices) &&
              ReadItems(reader, triangleCount, data.triangles) && ReadItems(reader, quadCount, data.quads);
    for (FaceGenTriLabelledVertex& vertex : data.labelledVertices) {
        if (!ok) break;
        ok = ReadU32(reader, vertex.vertexIndex) && ReadTriLabel(reader, wide, vertex.label);
    }
    for (FaceGenTriSurfacePoint& point : data.surfacePoints) {
        if (!ok) break;
        ok = ReadU32(reader, point.triangleIndex) && ReadWords(reader, point.coordinates, 3) &&
             ReadTriLabel(reader, wide, point.label);
    }
    if (ok && hasTexture) {
        if (texCoordCount == 0) {
            data.triangleTextureIndices.clear();
            data.quadTextureIndices.clear();
            ok = ReadItems(reader, vertexCount, data.textureCoordinates);
        } else {
            ok = ReadItems(reader, texCoordCount, data.textureCoordinates);
            if (ok && triangleCount > 0) ok = ReadItems(reader, triangleCount, data.triangleTextureIndices);
            if (ok && quadCount > 0) ok = ReadItems(reader, quadCount, data.quadTextureIndices);
        }
    }
    for (FaceGenTriDiffMorph& morph : data.diffMorphs) {
        if (!ok) break;
        float scale = 0.0f;
        ok = ReadTriLabel(reader, wide, morph.label) && ReadF32(reader, scale) &&
             Fits(reader, vertexCount, 6);
        if (!ok) break;
        morph.offsets.resize(vertexCount);
        for (FaceGenVector3& offset : morph.offsets)
            if (!(ok = ReadScaledTriple(reader, scale, offset))) break;
    }
    zk_uint64 baseIndex = vertexCount;
    for (FaceGenTriStatMorph& morph : data.statMorphs) {
        if (!ok) break;
        zk_uint32 count = 0;
        ok = ReadTriLabel(reader, wide, morph.label);
        morph.baseIndex = static_cast<zk_uint32>(baseIndex);
        ok = ok && ReadU32(reader, count) && Fits(reader, count, 4);
        if (!ok) break;
        morph.vertexIndices.resize(count);
        ok = ReadWords(reader, morph.vertexIndices.data(), count);
        baseIndex += count;
    }
    reader.Close();
    return ok && baseIndex == allVertices;
}

// Runs a read so that a list the face-generation allocator cannot hold fails the read instead of
// stopping the program.
template <class Read>
bool Guarded(Read&& read) {
    bool ok = false;
    return ZKKR::TransactionPoint([&] { ok = read(); }) && ok;
}

}  // namespace FaceGenFileReadersDetail

bool ReadEgmFile(const void* block, zk_size_t size, zk_uint32& basisId, FaceGenList<FaceGenEgmMode>& symmetricModes,
                 FaceGenList<FaceGenEgmMode>& asymmetricModes) {
    using namespace FaceGenFileReadersDetail;
    return Guarded([&] { return ReadEgm(block, size, basisId, symmetricModes, asymmetricModes); });
}

bool ReadEgmFile(const void* block, zk_size_t size, FaceGenEgmData& data) {
    return ReadEgmFile(block, size, data.basisId, data.symmetricModes, data.asymmetricModes);
}

bool ReadEgtFile(const void* block, zk_size_t size, zk_uint32& basisId, FaceGenList<FaceGenEgtMode>& symmetricModes,
                 FaceGenList<FaceGenEgtMode>& asymmetricModes) {
    using namespace FaceGenFileReadersDetail;
    return Guarded([&] { return ReadEgt(block, size, basisId, symmetricModes, asymmetricModes); });
}

bool ReadEgtFile(const void* block, zk_size_t size, FaceGenEgtData& data) {
    return ReadEgtFile(block, size, data.basisId, data.symmetricModes, data.asymmetricModes);
}

bool ReadTriFile(const void* block, zk_size_t size, FaceGenTriData& data) {
    return FaceGenFileReadersDetail::Guarded([&] { return FaceGenFileReadersDetail::ReadTri(block, size, data); });
}

bool ReadCtlControls(FaceGenBufferReader& reader, bool wideLabels, FaceGenCtlData& data) {
    using namespace FaceGenFileReadersDetail;
    for (zk_uint32 list = 0; list < kFaceGenCoefficientListCount; ++list) {
        const zk_uint32 n = data.counts[list];
        zk_uint32 count = 0;
        if (!ReadU32(reader, count) || !Fits(reader, count, 4 * static_cast<zk_uint64>(n) + 4)) return false;
        FaceGenList<FaceGenLinearControl>& controls = data.controls[list];
        controls.resize(count);
        for (FaceGenLinearControl& control : controls) {
            zk_uint32 length = 0;
            if (!ReadMatrix(reader, 1, n, control.direction) || !ReadU32(reader, length) ||
                !ReadLabel(reader, length, length, wideLabels, control.label))
                return false;
        }
    }
    return true;
}

bool ReadCtlStatistics(FaceGenBufferReader& reader, FaceGenCtlData& data) {
    using namespace FaceGenFileReadersDetail;
    FaceGenCtlStats& stats = data.stats;
    stats.loaded = 0;
    const zk_uint32 g = data.counts[kFaceGenGeometrySymmetric];
    const zk_uint32 t = data.counts[kFaceGenTextureSymmetric];
    const zk_uint32 kindCounts[kFaceGenKindCount] = {g, t};

    for (zk_uint32 group = 0; group < kFaceGenGroupCount; ++group) {
        for (zk_uint32 attribute = 0; attribute < kFaceGenAttributeCount; ++attribute) {
            for (zk_uint32 kind = 0; kind < kFaceGenKindCount; ++kind) {
                FaceGenAttributeControl& control = stats.attributes[group][attribute][kind];
                if (!ReadMatrix(reader, 1, kindCounts[kind], control.direction)) return false;
                control.inverseSquaredNorm = InverseOrZero(SumOfSquares(control.direction));
                if (!ReadF32(reader, control.offset)) return false;
            }
        }
    }
    for (zk_uint32 from = 0; from < kFaceGenGroupCount; ++from) {
        for (zk_uint32 to = 0; to < kFaceGenGroupCount; ++to) {
            if (from == to) continue;
            FaceGenGroupMorphControl& control = stats.groupMorphs[from][to];
            if (!ReadMatrix(reader, 1, g, control.geometryDirection) ||
                !ReadMatrix(reader, 1, t, control.textureDirection) || !ReadF32(reader, control.offset))
                return false;
            control.inverseSquaredNorm =
                InverseOrZero(SumOfSquares(control.geometryDirection) + SumOfSquares(control.textureDirection));
        }
    }
    const zk_uint32 joint = g + t;
    for (FaceGenDistribution& distribution : stats.groups) {
        if (!ReadMatrix(reader, g, 1, distribution.geometryMean) || !ReadMatrix(reader, t, 1, distribution.textureMean) ||
            !ReadMatrix(reader, joint, joint, distribution.jointMatrix) ||
            !ReadMatrix(reader, g, g, distribution.geometryMatrix) || !ReadMatrix(reader, t, t, distribution.textureMatrix))
            return false;
    }
    for (zk_uint32 group = 0; group < kFaceGenGroupCount; ++group) {
        for (zk_uint32 kind = 0; kind < kFaceGenKindCount; ++kind) {
            DeriveAttributeBasis(stats.attributes[group][0][kind].direction, stats.attributes[group][1][kind].direction,
                                 stats.orthonormal[group][kind], stats.inverseGram[group][kind]);
        }
    }
    if (!reader.AtEnd()) {
        for (FaceGenDistribution& distribution : stats.extra) {
            // A damaged tail leaves the statistics unusable but the file read.
            if (!ReadExtraDistribution(reader, g, t, distribution)) return true;
        }
    }
    stats.loaded = 1;
    return true;
}

namespace FaceGenFileReadersDetail {

bool ReadCtl(const void* block, zk_size_t size, FaceGenCtlData& data) {
    FaceGenBufferReader reader("FRCTL001");
    bool wideLabels = false;
    if (!reader.Open(block, size)) {
        reader.SetMagic("FRCTL002");
        if (!reader.Open(block, size)) return false;
        wideLabels = true;
    }
    zk_uint8 header[kCtlHeaderBytes];
    bool ok = reader.Read(header, 1, kCtlHeaderBytes);
    if (ok) {
        data.firstIdentifier = HeaderU32(header, 0);
        data.secondIdentifier = HeaderU32(header, 4);
        for (zk_uint32 list = 0; list < kFaceGenCoefficientListCount; ++list)
            data.counts[list] = HeaderU32(header, 8 + 4 * list);
        ok = ReadCtlControls(reader, wideLabels, data) && ReadCtlStatistics(reader, data);
    }
    reader.Close();
    return ok;
}

}  // namespace FaceGenFileReadersDetail

bool ReadCtlFile(const void* block, zk_size_t size, FaceGenCtlData& data) {
    return FaceGenFileReadersDetail::Guarded([&] { return FaceGenFileReadersDetail::ReadCtl(block, size, data); });
}
