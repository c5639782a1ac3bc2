/*
 * Builds packfile images in memory from a mesh description. WriteMeshPackfile turns each parameter
 * into an object, then adds the mesh shape, an optional tree object and the caller's trailing
 * objects. Image gathers class names, payloads and data blobs while no offset is known yet; its
 * Write then lays out header, object records, payloads, blobs and names, and fills the offsets in.
 * The remaining functions make sample meshes, some with counts or records that deliberately do not
 * fit.
 */
#include "Fixtures/HavokMeshPackfileWriter.h"

#include <cstring>

#include "Platform/Havok/hkPackfile.h"

namespace HavokMeshPackfileWriterDetail {

// Low byte first on every host: 0x01020304 is stored as 04 03 02 01.
void Put32(std::vector<zk_uint8>& out, zk_uint32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(v >> (8 * i)));
}
// Overwrites four bytes already there; it does not grow the vector, so at + 4 must not pass its
// end.
void Set32(std::vector<zk_uint8>& out, size_t at, zk_uint32 v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = static_cast<zk_uint8>(v >> (8 * i));
}

// Payloads refer to data blobs placed after them; (payload, at, blob) patches fill the offsets.
struct Image {
    // Runs parallel to `payloads`: entry i names the class of payload i, so every object must add
    // one to each list.
    std::vector<std::string> classes;
    std::vector<std::vector<zk_uint8>> payloads;
    std::vector<std::vector<zk_uint8>> blobs;
    struct Patch {
        size_t object;
        size_t at;
        size_t blob;
    };
    // `at` counts from the start of the object's payload, not of the file, so patches hold
    // wherever the payload lands.
    std::vector<Patch> patches;

    // Writes (offset placeholder, count) of a blob; answers the blob's number.
    size_t Buffer(size_t object, std::vector<zk_uint8>& payload, const std::vector<zk_uint8>& bytes, zk_uint32 count) {
        // `count` is written as given and need not match the blob's size, as it may count
        // elements, or be wrong on purpose.
        blobs.push_back(bytes);
        Reuse(object, payload, blobs.size() - 1, count);
        return blobs.size() - 1;
    }
    // Writes (offset placeholder, count) of a blob already placed.
    void Reuse(size_t object, std::vector<zk_uint8>& payload, size_t blob, zk_uint32 count) {
        // Records the position before the placeholder is added. The payload is often not in
        // `payloads` yet, so `object` must be the index it will get there.
        patches.push_back({object, payload.size(), blob});
        Put32(payload, 0);
        Put32(payload, count);
    }

    std::vector<zk_uint8> Write() const {
        const zk_uint32 count = static_cast<zk_uint32>(payloads.size());
        // The first payload follows the header and records, so the two constants must equal what
        // is written below: four words, then three words per object.
        zk_uint32 cursor = hkPackfile::kHeaderSize + hkPackfile::kObjectRecordSize * count;
        std::vector<zk_uint32> payloadAt, blobAt, nameAt;
        for (const auto& p : payloads) {
            payloadAt.push_back(cursor);
            // Rounds up to a multiple of four: 5 bytes take 8, and 8 stay 8. The writing pass
            // below has to pad the same way or the offsets go wrong.
            cursor += static_cast<zk_uint32>((p.size() + 3) & ~size_t(3));
        }
        for (const auto& b : blobs) {
            blobAt.push_back(cursor);
            cursor += static_cast<zk_uint32>((b.size() + 3) & ~size_t(3));
        }
        for (const auto& c : classes) {
            nameAt.push_back(cursor);
            // Names are not padded; the extra byte is the terminating zero.
            cursor += static_cast<zk_uint32>(c.size() + 1);
        }
        std::vector<zk_uint8> out;
        Put32(out, hkPackfile::kMagic);
        Put32(out, hkPackfile::kVersion);
        Put32(out, count);
        // By now the cursor is past the last name, so this is the size of the whole image.
        Put32(out, cursor);
        for (zk_uint32 i = 0; i < count; ++i) {
            Put32(out, nameAt[i]);
            Put32(out, payloadAt[i]);
            // The size without padding.
            Put32(out, static_cast<zk_uint32>(payloads[i].size()));
        }
        // Patches go into a copy because Write is const. They change bytes but not sizes, so the
        // offsets worked out above still hold.
        std::vector<std::vector<zk_uint8>> patched = payloads;
        for (const Patch& p : patches) Set32(patched[p.object], p.at, blobAt[p.blob]);
        for (const auto& p : patched) {
            out.insert(out.end(), p.begin(), p.end());
            // Rounding the whole image gives the same result as rounding each size, since every
            // payload starts at a multiple of four.
            out.resize((out.size() + 3) & ~size_t(3), 0);
        }
        for (const auto& b : blobs) {
            out.insert(out.end(), b.begin(), b.end());
            out.resize((out.size() + 3) & ~size_t(3), 0);
        }
        for (const auto& c : classes) {
            out.insert(out.end(), c.begin(), c.end());
            out.push_back(0);
        }
        return out;
    }
};

}  // namespace HavokMeshPackfileWriterDetail

namespace ZKTest {

std::vector<zk_uint8> WriteMeshPackfile(const MeshPackfile& file) {
    using namespace HavokMeshPackfileWriterDetail;
    Image image;
    for (const MeshPackfileParameter& parameter : file.parameters) {
        // The index this payload will have once pushed at the end of the loop; its patches refer
        // to it until then.
        const size_t object = image.payloads.size();
        std::vector<zk_uint8> payload;
        Put32(payload, 1);  // version
        image.Buffer(object, payload, parameter.vertexData, static_cast<zk_uint32>(parameter.vertexData.size()));
        Put32(payload, 12);  // vertex stride
        // An override changes only the stored count. The blob keeps its real bytes, so a reader
        // can be shown a count that does not fit the data.
        image.Buffer(object, payload, parameter.primitiveData,
                     parameter.primitiveCountOverride.value_or(static_cast<zk_uint32>(parameter.primitiveData.size())));
        Put32(payload, 0);  // material-name data
        // Triangle parameters carry one more buffer and word, and a class name of their own; other
        // payloads end before this.
        if (parameter.triangle) {
            image.Buffer(object, payload, parameter.triangleData, static_cast<zk_uint32>(parameter.triangleData.size()));
            Put32(payload, 4);
        }
        image.classes.push_back(parameter.triangle ? "CustomMeshTriangleParameter" : "CustomMeshParameter");
        image.payloads.push_back(std::move(payload));
    }
    // The shape comes after all parameters, so with three parameters it is object 3.
    const size_t shapeObject = image.payloads.size();
    std::vector<zk_uint8> shape;
    Put32(shape, file.bits);
    Put32(shape, static_cast<zk_uint32>(file.subparts.size()));
    std::vector<std::pair<size_t, size_t>> partBlobs;  // (vertex blob, index blob) per subpart
    for (const MeshPackfileSubpart& part : file.subparts) {
        // Three floats make a vertex and three indices a triangle: a quad's 12 floats and 6
        // indices count as 4 and 2.
        const zk_uint32 vertexCount = part.vertexCountOverride.value_or(static_cast<zk_uint32>(part.vertices.size() / 3));
        const zk_uint32 triangleCount = static_cast<zk_uint32>(part.indices.size() / 3);
        if (part.arraysOf) {
            // arraysOf must name an earlier subpart, because partBlobs holds only those already
            // handled.
            const MeshPackfileSubpart& owner = file.subparts[*part.arraysOf];
            // Points at the owner's blobs instead of storing them again. The counts come from the
            // owner's real arrays, so vertexCountOverride has no effect here.
            image.Reuse(shapeObject, shape, partBlobs[*part.arraysOf].first, static_cast<zk_uint32>(owner.vertices.size() / 3));
            image.Reuse(shapeObject, shape, partBlobs[*part.arraysOf].second, static_cast<zk_uint32>(owner.indices.size() / 3));
            // Repeating the pair keeps partBlobs in step with the subparts and lets a later one
            // share through this one.
            partBlobs.push_back(partBlobs[*part.arraysOf]);
        } else {
            std::vector<zk_uint8> vertices(part.vertices.size() * 4);
            std::memcpy(vertices.data(), part.vertices.data(), vertices.size());
            std::vector<zk_uint8> indices;
            for (zk_uint32 i : part.indices) Put32(indices, i);
            const size_t vertexBlob = image.Buffer(shapeObject, shape, vertices, vertexCount);
            const size_t indexBlob = image.Buffer(shapeObject, shape, indices, triangleCount);
            partBlobs.emplace_back(vertexBlob, indexBlob);
        }
        Put32(shape, part.filterInfo);
        Put32(shape, 0);
    }
    // The override replaces the count alone; the words that follow are still one per material.
    Put32(shape, file.materialCountOverride.value_or(static_cast<zk_uint32>(file.materials.size())));
    for (zk_int32 m : file.materials) Put32(shape, static_cast<zk_uint32>(m));
    image.classes.push_back(file.extended ? "CustomParamStorageExtendedMeshShape" : "CustomParamStorageMeshShape");
    image.payloads.push_back(std::move(shape));
    if (file.withTree) {
        std::vector<zk_uint8> tree;
        // The tree refers to the shape by object index, not by file offset, so it needs no patch.
        Put32(tree, static_cast<zk_uint32>(shapeObject));
        image.classes.push_back("hkpMoppBvTreeShape");
        image.payloads.push_back(std::move(tree));
    }
    // Taken byte for byte, with no patches. Coming last, these objects do not shift the indices
    // used above.
    for (const auto& [className, payload] : file.trailing) {
        image.classes.push_back(className);
        image.payloads.push_back(payload);
    }
    return image.Write();
}

// A flat square at height 0 with sides of 2h, centred on x and z. Both triangles are wound so that
// the cross product of their edges points up: with h = 1, edges 0-2 and 0-1 give (0, 4, 0).
MeshPackfileSubpart MakeQuadSubpart(float x, float z, float h, zk_uint32 filterInfo) {
    MeshPackfileSubpart part;
    part.vertices = {x - h, 0, z - h, x + h, 0, z - h, x + h, 0, z + h, x - h, 0, z + h};
    part.indices = {0, 2, 1, 0, 3, 2};
    part.filterInfo = filterInfo;
    return part;
}

// Sets the quads 2 units apart along x, and gives each subpart its own parameter and a material
// equal to its index. Zero subparts yield empty lists.
MeshPackfile MakeMaterialMeshPackfile(zk_uint32 subparts) {
    MeshPackfile file;
    for (zk_uint32 i = 0; i < subparts; ++i) {
        file.subparts.push_back(MakeQuadSubpart(2.0f * static_cast<float>(i), 0.0f));
        MeshPackfileParameter parameter;
        // The second byte differs per subpart (10, 11, 12 and so on), so a test can tell which
        // record it got.
        parameter.primitiveData = {0xA0, static_cast<zk_uint8>(10 + i), 0xB0, 0xC0, 0xEE};
        // Odd subparts get the triangle kind, so two subparts are enough to cover both classes.
        parameter.triangle = (i % 2) == 1;
        parameter.triangleData = {1, 2, 3, 4};
        file.parameters.push_back(parameter);
        file.materials.push_back(static_cast<zk_int32>(i));
    }
    return file;
}

// Pairs file names with finished images: two regular meshes, one with gaps and one whose material
// count is wrong.
std::vector<std::pair<std::string, std::vector<zk_uint8>>> HavokMeshPackfileSeedImages() {
    MeshPackfile plain = MakeMaterialMeshPackfile(3);
    plain.extended = false;
    plain.withTree = false;
    MeshPackfile holes = MakeMaterialMeshPackfile(4);
    // Needs the four subparts made above. Subpart 1 gets material -1, stored as FFFFFFFF,
    // parameter 2 has no primitive data and parameter 3 only two bytes.
    holes.materials[1] = -1;
    holes.parameters[2].primitiveData.clear();
    holes.parameters[3].primitiveData = {1, 2};
    MeshPackfile lying = MakeMaterialMeshPackfile(2);
    // Claims nine materials while only two words follow the count.
    lying.materialCountOverride = 9;
    return {
        {"extended_tree.hkx", WriteMeshPackfile(MakeMaterialMeshPackfile(3))},
        {"plain_mesh.hkx", WriteMeshPackfile(plain)},
        {"holes_and_short_records.hkx", WriteMeshPackfile(holes)},
        {"material_count_past_subparts.hkx", WriteMeshPackfile(lying)},
    };
}

}  // namespace ZKTest
