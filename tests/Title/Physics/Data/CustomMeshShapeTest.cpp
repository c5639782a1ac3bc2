// The custom mesh shapes: the material lookup over a tree of our extended mesh, the class records
// and their one-time registration, and packfiles whose shape arrays are checked when they load.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Fixtures/HavokMeshPackfileWriter.h"
#include "Platform/Havok/hkPackfile.h"
#include "Platform/Havok/hkTypeRegistry.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"

namespace CustomMeshShapeTest {

// One triangle in the xz plane. The subpart is given only pointers to these arrays, so they have
// static storage and outlive the shapes made from them.
const float kVertices[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
const int32_t kIndices[] = {0, 1, 2};

hkpTriangleMeshShape::TrianglesSubpart OneTriangle() {
    hkpTriangleMeshShape::TrianglesSubpart part;
    part.m_vertexBase = kVertices;
    // Bytes from one vertex to the next: three floats of 4 bytes.
    part.m_vertexStriding = 12;
    part.m_numVertices = 3;
    part.m_indexBase = kIndices;
    part.m_numTriangles = 1;
    return part;
}

// A loaded block that unloads itself.
struct Loaded {
    explicit Loaded(const std::vector<zk_uint8>& image) : bytes(image) {
        // A size of 0 ends the load here with contents still null. The refusal test looks only for
        // null, so it covers this check as well as the load itself.
        const uint32_t size = hkPackfileGetLoadedSize(bytes.data(), bytes.size());
        if (size == 0) return;
        // The 16 spare bytes leave room to move the start up to a multiple of 16. Adding 15 and
        // clearing the low four bits moves it by at most 15 bytes: an address ending in 0x8 goes
        // up by 8 to the next one ending in 0x0.
        block.resize(size + 16);
        void* aligned = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(block.data()) + 15) & ~uintptr_t(15));
        contents = hkPackfileLoadInPlace(aligned, size, bytes.data(), bytes.size());
    }
    // The destructor body runs before the members are destroyed, so the block that holds the
    // loaded objects still exists during the unload.
    ~Loaded() { hkPackfileUnload(contents); }
    // Dereferences contents, so callers first assert that it is not null. The shape belongs to the
    // loaded file and must not be used after this object is gone.
    const hkpShape* Shape(const char* className) const {
        return static_cast<const hkpShape*>(static_cast<hkReferencedObject*>(contents->getContentsWithClass(className)));
    }
    std::vector<zk_uint8> bytes;
    std::vector<zk_uint8> block;
    hkPackfileContents* contents = nullptr;
};

class CustomMeshShape : public ::testing::Test {
protected:
    // Runs before each test, so registration is repeated within one process;
    // ClassRecordsRegisterOnce checks that a repeat adds no types.
    void SetUp() override { RegisterCustomMeshShapeClasses(); }
};

TEST_F(CustomMeshShape, MaterialLookupCases) {
    CustomMeshParameter withRecord, empty, shortRecord;
    // Five bytes, of which the lookup copies the first four; 42 at index 1 is the byte the cases
    // look at. The three-byte buffer below is too short to count as a record.
    const uint8_t record[] = {0x11, 42, 0x33, 0x44, 0x55};
    const uint8_t three[] = {1, 2, 3};
    withRecord.primitiveDataBuffer = {record, 5};
    shortRecord.primitiveDataBuffer = {three, 3};
    // Eleven bits of the 32-bit key hold the subpart index, so it starts at bit 21 (32 - 11) and
    // subpart 2 begins at key 2 << 21.
    CustomParamStorageExtendedMeshShape* mesh = new CustomParamStorageExtendedMeshShape(11);
    ASSERT_TRUE(mesh->addTrianglesSubpart(OneTriangle(), &withRecord));
    ASSERT_TRUE(mesh->addTrianglesSubpart(OneTriangle(), &empty));
    ASSERT_TRUE(mesh->addTrianglesSubpart(OneTriangle(), &shortRecord));
    ASSERT_TRUE(mesh->addTrianglesSubpart(OneTriangle(), nullptr));  // no parameter: the array stays at 3
    mesh->materialArray.push_back(nullptr);                          // a hole at index 3
    hkpMoppBvTreeShape* tree = new hkpMoppBvTreeShape(mesh);

    struct Case {
        const char* name;
        uint32_t key;
        bool answer;
        uint8_t byte1;  // 0xEE: untouched
    };
    // The material array has four entries, three parameters and the hole, so 4 << 21 is the first
    // index past it and 0xFFFFFFFF gives index 2047. The 5 in the low bits of the first key does
    // not change which subpart is chosen.
    const Case cases[] = {
        {"subpart 0 gives its record", (0u << 21) | 5u, true, 42},
        {"an empty buffer answers true and leaves the output", 1u << 21, true, 0xEE},
        {"a buffer shorter than a record answers false", 2u << 21, false, 0xEE},
        {"a null parameter answers false", 3u << 21, false, 0xEE},
        {"an index at the array size answers false", 4u << 21, false, 0xEE},
        {"an index far past it answers false", 0xFFFFFFFFu, false, 0xEE},
    };
    hkpRigidBodyCinfo info;
    info.m_shape = tree;
    info.m_motionType = hkpMotion::MOTION_FIXED;
    hkpRigidBody* body = new hkpRigidBody(info);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with 0xEE so that a byte left alone can be told from one that was written. A
        // lookup that answers false must leave it, and so must the empty buffer that answers true.
        uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(GetMeshMaterial(body, c.key, out), c.answer);
        EXPECT_EQ(out[1], c.byte1);
        if (c.byte1 == 42) {
            EXPECT_EQ(std::memcmp(out, record, 4), 0);
        }
    }
    // Anything but a tree over our extended mesh answers false: the mesh itself, a tree over a
    // plain extended mesh (also type 13), a sphere.
    uint8_t out[4];
    EXPECT_FALSE(GetShapeMeshMaterial(mesh, 0, out));
    hkpStorageExtendedMeshShape* plain = new hkpStorageExtendedMeshShape(11);
    plain->addTrianglesSubpart(OneTriangle());
    hkpMoppBvTreeShape* plainTree = new hkpMoppBvTreeShape(plain);
    EXPECT_EQ(plain->getType(), hkcdShapeType::EXTENDED_MESH);
    EXPECT_FALSE(GetShapeMeshMaterial(plainTree, 0, out));
    hkpSphereShape* sphere = new hkpSphereShape(1.0f);
    EXPECT_FALSE(GetShapeMeshMaterial(sphere, 0, out));
    EXPECT_FALSE(GetMeshMaterial(nullptr, 0, out));

    // The body goes first because it uses the tree. Each new gave the test one reference, so each
    // object is released once, while the parameters on the stack still exist.
    body->removeReference();
    for (hkReferencedObject* o : std::initializer_list<hkReferencedObject*>{tree, mesh, plainTree, plain, sphere}) o->removeReference();
}

TEST_F(CustomMeshShape, ARefusedSubpartLeavesItsParameterOut) {
    // One subpart-index bit holds two subparts: the third is refused, and its parameter must not
    // take the place a later accepted subpart's parameter would have.
    CustomMeshParameter first, second, refused;
    // The same three calls run on both mesh classes, each with its own material array. The shape
    // and materials pointers let the two branches share the checks that follow.
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "extended mesh" : "mesh");
        hkpShape* shape = nullptr;
        const std::vector<CustomMeshParameter*>* materials = nullptr;
        bool added[3];
        if (kind == 0) {
            CustomParamStorageExtendedMeshShape* mesh = new CustomParamStorageExtendedMeshShape(1);
            added[0] = mesh->addTrianglesSubpart(OneTriangle(), &first);
            added[1] = mesh->addTrianglesSubpart(OneTriangle(), &second);
            added[2] = mesh->addTrianglesSubpart(OneTriangle(), &refused);
            shape = mesh;
            materials = &mesh->materialArray;
        } else {
            CustomParamStorageMeshShape* mesh = new CustomParamStorageMeshShape(1);
            added[0] = mesh->addTrianglesSubpart(OneTriangle(), &first);
            added[1] = mesh->addTrianglesSubpart(OneTriangle(), &second);
            added[2] = mesh->addTrianglesSubpart(OneTriangle(), &refused);
            shape = mesh;
            materials = &mesh->materialArray;
        }
        EXPECT_TRUE(added[0]);
        EXPECT_TRUE(added[1]);
        EXPECT_FALSE(added[2]);
        // Entry i has to belong to subpart i, which holds only if a refused subpart adds no entry.
        // The pointer leads into the mesh, so the comparison comes before the release.
        EXPECT_EQ(*materials, (std::vector<CustomMeshParameter*>{&first, &second}));
        shape->removeReference();
    }
}

TEST_F(CustomMeshShape, ClassRecordsRegisterOnce) {
    hkBuiltinTypeRegistry& registry = hkBuiltinTypeRegistry::getInstance();
    // SetUp has already registered the classes, so this count includes them and the second call
    // must leave it as it is.
    const int32_t types = registry.getNumTypes();
    RegisterCustomMeshShapeClasses();
    EXPECT_EQ(registry.getNumTypes(), types);
    struct Expected {
        const char* name;
        const char* parent;
        int32_t size;
    };
    // The sizes are fixed numbers compared with what each class record states; sizeof plays no
    // part.
    const Expected expected[] = {
        {"CustomMeshParameter", "hkReferencedObject", 36},
        {"CustomMeshTriangleParameter", "CustomMeshParameter", 48},
        {"CustomParamStorageMeshShape", "hkpStorageMeshShape", 128},
        {"CustomParamStorageExtendedMeshShape", "hkpStorageExtendedMeshShape", 288},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const hkClass* klass = registry.getClassByName(e.name);
        ASSERT_NE(klass, nullptr);
        EXPECT_STREQ(klass->getParent()->getName(), e.parent);
        EXPECT_EQ(klass->getObjectSize(), e.size);
        EXPECT_EQ(klass->getDescribedVersion(), 0);
        const hkTypeInfo* type = registry.getTypeInfoByName(e.name);
        ASSERT_NE(type, nullptr);
        // The scoped name is the class name with an exclamation mark in front, while the lookup
        // above uses the bare name.
        EXPECT_EQ(std::string(type->getScopedName()), std::string("!") + e.name);
        EXPECT_NE(type->getFinishFunction(), nullptr);
        EXPECT_NE(type->getCleanupFunction(), nullptr);
    }
    EXPECT_EQ(registry.getClassByName("CustomParamMeshMaterial"), nullptr);  // declared, never registered
    EXPECT_EQ(registry.getClassByName("CustomParamStorageExtendedMeshShape")->getMemberByName("materialArray")->m_offset, 272);
    EXPECT_EQ(registry.getClassByName("CustomMeshTriangleParameter")->getMemberByName("primitiveDataBuffer")->m_offset, 24);
    CustomParamStorageMeshShape* shape = new CustomParamStorageMeshShape();
    // Finds the class from a live object through its vtable, so registration has to enter the
    // vtable as well as the name.
    EXPECT_EQ(hkVtableClassRegistry::getInstance().getClassFromVirtualInstance(shape),
              registry.getClassByName("CustomParamStorageMeshShape"));
    shape->removeReference();
}

TEST_F(CustomMeshShape, PackfileShapesLoadAndAnswerTheirMaterials) {
    Loaded loaded(ZKTest::WriteMeshPackfile(ZKTest::MakeMaterialMeshPackfile(3)));
    ASSERT_NE(loaded.contents, nullptr);
    const hkpShape* tree = loaded.Shape("hkpMoppBvTreeShape");
    ASSERT_NE(tree, nullptr);
    // Key i << 21 is the first key of subpart i, as in the lookup test. The file gives the three
    // subparts 10, 11 and 12 as their second material byte.
    for (uint32_t i = 0; i < 3; ++i) {
        uint8_t out[4] = {};
        EXPECT_TRUE(GetShapeMeshMaterial(tree, i << 21, out));
        EXPECT_EQ(out[1], 10 + i);
    }
    uint8_t out[4];
    // Index 3 is one past the three subparts.
    EXPECT_FALSE(GetShapeMeshMaterial(tree, 3u << 21, out));
    const CustomParamStorageExtendedMeshShape* mesh =
        dynamic_cast<const CustomParamStorageExtendedMeshShape*>(loaded.Shape("CustomParamStorageExtendedMeshShape"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNumTrianglesSubparts(), 3);
    // The parameter keeps its derived type through loading; dynamic_cast can only see that if the
    // loaded object has its proper vtable.
    EXPECT_NE(dynamic_cast<const CustomMeshTriangleParameter*>(mesh->materialArray[1]), nullptr);
    // Loaded objects live inside the packfile's block, so their memory goes with the block and not
    // when a reference count reaches zero.
    EXPECT_FALSE(mesh->isOwnedByCount());

    ZKTest::MeshPackfile plainFile = ZKTest::MakeMaterialMeshPackfile(2);
    // With this off the tree sits over the plain storage mesh. The file still loads, and it is the
    // lookup that turns the shape down.
    plainFile.extended = false;
    Loaded plain(ZKTest::WriteMeshPackfile(plainFile));
    ASSERT_NE(plain.contents, nullptr);
    EXPECT_FALSE(GetShapeMeshMaterial(plain.Shape("hkpMoppBvTreeShape"), 0, out));  // a storage mesh, not type 13
}

TEST_F(CustomMeshShape, PackfilesWithBadShapeArraysAreRefused) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*spoil)(ZKTest::MeshPackfile&);
    };
    // The cases alter a file that loads as it stands, as the test above shows, so a refusal comes
    // from the change. Some limits they step over: a material index may go down to -1, three
    // subparts allow at most three materials, and one key bit allows two subparts where the file
    // has three.
    const Case cases[] = {
        {"more materials than subparts", [](ZKTest::MeshPackfile& f) { f.materialCountOverride = 4; }},
        {"material count past the payload", [](ZKTest::MeshPackfile& f) { f.materialCountOverride = 0x40000000; }},
        {"a material naming a later object", [](ZKTest::MeshPackfile& f) { f.materials[0] = 3; }},
        {"a material naming the shape itself", [](ZKTest::MeshPackfile& f) { f.materials[0] = 3; f.materials[1] = 3; }},
        {"a material index below -1", [](ZKTest::MeshPackfile& f) { f.materials[2] = -7; }},
        {"a primitive buffer past the image", [](ZKTest::MeshPackfile& f) { f.parameters[1].primitiveCountOverride = 0x7FFFFFF0; }},
        {"vertices past the image", [](ZKTest::MeshPackfile& f) { f.subparts[0].vertexCountOverride = 0x10000000; }},
        {"an index past the vertices", [](ZKTest::MeshPackfile& f) { f.subparts[1].indices[2] = 4; }},
        {"a non-finite vertex", [](ZKTest::MeshPackfile& f) { f.subparts[2].vertices[4] = 1.0f / 0.0f; }},
        {"a subpart without triangles", [](ZKTest::MeshPackfile& f) { f.subparts[0].indices.clear(); }},
        {"more subparts than the key bits allow", [](ZKTest::MeshPackfile& f) { f.bits = 1; }},
        {"subparts reading one array over and over", [](ZKTest::MeshPackfile& f) {
             // Each copy of the array costs its full size: the sum must fit in the image.
             for (int v = 0; v < 2000; ++v) f.subparts[0].vertices.push_back(static_cast<float>(v % 7));
             // Eight more subparts reuse the arrays of subpart 0 through arraysOf. The 2000 floats
             // added above are 8000 bytes stored once but claimed by nine subparts, 72000 bytes in
             // all, so a check of each subpart alone would not notice the excess.
             for (int k = 0; k < 8; ++k) {
                 f.subparts.push_back(ZKTest::MakeQuadSubpart(0, 0));
                 f.subparts.back().arraysOf = 0;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so changes do not pile up from one case to the next.
        ZKTest::MeshPackfile file = ZKTest::MakeMaterialMeshPackfile(3);
        c.spoil(file);
        Loaded loaded(ZKTest::WriteMeshPackfile(file));
        EXPECT_EQ(loaded.contents, nullptr);
    }
}

}  // namespace CustomMeshShapeTest
