// The framework: serializer kinds, the run driver, object identity on both sides, error codes and
// callbacks, deferred pointers and the self-destructible linear heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SelfDestructibleLinearHeap.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeHeap.h"
#include "Fixtures/BinaryArchiveBuilder.h"
#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/LargestRequestAllocator.h"
#include "Fixtures/SerializeTestClasses.h"
#include "Fixtures/XmlArchiveIO.h"

namespace ZKSerializerTest {

using ZKTest::Bar;
using ZKTest::BufferHeap;
using ZKTest::Holder;

// Yields an empty string for null and otherwise cuts each wide unit down to one char, so names
// compare correctly in the log only while they are plain ASCII.
std::string Narrow(const zk_wchar* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out += static_cast<char>(*text);
    return out;
}

// A saver that writes nothing and logs the calls that carry identity: names and ids.
class RecordingSaver : public ZKSZ::ZKArchiveSaver {
public:
    // The log is borrowed, not copied: the vector has to outlive the saver, and successive runs
    // append to the same vector unless the test clears it.
    RecordingSaver(ZKSZ::ZKSerializer* serializer, std::vector<std::string>* log)
        : ZKArchiveSaver(serializer), m_log(log) {}
    void Save(const bool*) override {}
    void Save(const zk_wchar*) override {}
    void Save(const zk_float64*) override {}
    void Save(const zk_float32*) override {}
    void Save(const char*) override {}
    void Save(const zk_uint64*) override {}
    void Save(const zk_uint32*) override {}
    void Save(const zk_uint16*) override {}
    void Save(const zk_uint8*) override {}
    void Save(const zk_int64*) override {}
    // The one plain value that is logged. It places an object's 32-bit field between the identity
    // lines, so the log shows whether a body was written and where it falls.
    void Save(const zk_int32* value) override { m_log->push_back("i32 " + std::to_string(*value)); }
    void Save(const zk_int16*) override {}
    void Save(const zk_int8*) override {}
    void BeginWideString(const zk_wchar*, const zk_wchar*) override {}
    void BeginNarrowString(const zk_wchar*, const char*) override {}
    // Logged under a different word than BeginPointer, which lets a test tell an object met again
    // ("ref Bar 1") from one written out in full ("pointer Bar 1").
    void BeginPointerRef(const zk_wchar* type, zk_uint32 id) override {
        m_log->push_back("ref " + Narrow(type) + " " + std::to_string(id));
    }
    void BeginPointer(const zk_wchar* type, zk_uint32 id) override {
        m_log->push_back("pointer " + Narrow(type) + " " + std::to_string(id));
    }
    void BeginSized(const zk_wchar*, zk_uint32) override {}
    void BeginObject(const zk_wchar* name, zk_uint32 version) override {
        m_log->push_back("object " + Narrow(name) + " v" + std::to_string(version));
    }
    void Begin(const zk_wchar*) override {}
    void EndObject(const zk_wchar*, zk_uint32) override {}
    void End(const zk_wchar*) override {}
    // Logs the two header counts in the order deferred pointers, then id table size, so "document
    // 0 0" means both were zero when the header was written.
    void BeginDocument(const ZKSZ::ArchiveHeader& header) override {
        m_log->push_back("document " + std::to_string(header.deferredCount) + " " +
                         std::to_string(header.idTableSize));
    }
    void EndDocument() override { m_log->push_back("end"); }
    bool SetCountingMode(bool) override { return false; }
    bool IsCounting() override { return false; }
    void SkipNextName() override {}
    void ReserveObject(zk_uint32, zk_uint32) override {}
    bool PrefersBulkBytes() override { return false; }
    void SaveBuffer(const void*, zk_uint32) override {}

private:
    std::vector<std::string>* m_log;
};

// Drives the real save run with a RecordingSaver in place of a file format. The base gets null for
// its first two arguments because nothing is read or written, and CreateLoader answers null, so
// this serializer can only save.
class RecordingSerializer : public ZKSZ::ZKSerializer {
public:
    RecordingSerializer(ZKKR::ZKAllocator* heap, std::vector<std::string>* log)
        : ZKSerializer(nullptr, nullptr, heap), m_log(log) {}
    // Lies outside 0 to 2, the kinds CreateSerializer builds, so it cannot be confused with one of
    // them.
    zk_int32 GetKind() const override { return 99; }

protected:
    ZKSZ::ZKArchiveLoader* CreateLoader() override { return nullptr; }
    // The saver is made on the serializer's own heap and shares the log pointer, so whatever the
    // run saves ends up in the test's vector.
    ZKSZ::ZKArchiveSaver* CreateSaver() override {
        return ZKSZD::NewOnHeap<RecordingSaver>(GetHeap(), this, m_log);
    }

private:
    std::vector<std::string>* m_log;
};

// Holds two pointers, one of them deferred to after the root object.
class Deferring {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Deferring)
    static constexpr zk_uint32 kClassVersion = 3;
    Deferring() = default;
    explicit Deferring(ZKKR::ZKAllocator*) {}
    // The deferred pointer is named first but written last: now and value go out with the root's
    // body, and later follows once that body is complete. The loading overload has to make the
    // same three calls in the same order, since each call reads what its counterpart wrote.
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
        ZKSZ::DeferPointer(archive, later);
        ZKSZ::SerializePointer(archive, now);
        ZKSZ::SerializeValue(archive, value);
    }
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
        ZKSZ::DeferPointer(archive, later);
        ZKSZ::SerializePointer(archive, now);
        ZKSZ::SerializeValue(archive, value);
    }
    Bar* now = nullptr;
    Bar* later = nullptr;
    zk_int32 value = 0;
};

// A base and a derived class reached through a base pointer: each object names its own class and
// saves through its own virtual _Serialize.
class Shape {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Shape)
    Shape() = default;
    // The form the loader uses to make the object: RegisterWithLoad registers a constructor that
    // takes an allocator. The argument is ignored because a Shape owns no memory.
    explicit Shape(ZKKR::ZKAllocator*) {}
    virtual ~Shape() {}
    // Answers the class of the object, not of the pointer. A derived class that did not override
    // it would be named "Shape" in the archive, and the load would then make a plain Shape and
    // lose the derived fields.
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return 1; }
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { ZKSZ::SerializeValue(archive, sides); }
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) { ZKSZ::SerializeValue(archive, sides); }
    zk_int32 sides = 0;
};

class Circle : public Shape {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Circle)
    Circle() = default;
    explicit Circle(ZKKR::ZKAllocator*) {}
    ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const override { return GetRuntimeClass(); }
    zk_uint32 GetClassVersion() const override { return 4; }
    // The base part goes first, then radius. The loading overload keeps this order; swapping the
    // two calls in only one of them would read the radius bits into sides.
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version) override {
        Shape::_Serialize(archive, version);
        ZKSZ::SerializeValue(archive, radius);
    }
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) override {
        // Keeps the version handed in by the load, so a test can check that it is Circle's 4 and
        // not Shape's 1.
        loadedVersion = version;
        Shape::_Serialize(archive, version);
        ZKSZ::SerializeValue(archive, radius);
    }
    zk_float32 radius = 0;
    zk_uint32 loadedVersion = 0;
};

// A shape behind a base pointer, after a 4-byte object whose end leaves the shape unaligned.
class Drawing {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Drawing)
    template <class Archive>
    void Transfer(Archive& archive) {
        // One template body serves both directions, so the save and load order cannot drift apart.
        // small has to stay ahead of shape: the alignment test needs the small object to be
        // allocated first.
        ZKSZ::SerializePointer(archive, small);
        ZKSZ::SerializePointer(archive, shape);
    }
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { Transfer(archive); }
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) { Transfer(archive); }
    ZKTest::Foo* small = nullptr;
    Shape* shape = nullptr;
};

// Saves one sized element whose count claims far more elements than follow it (one), and loads
// it through the routine of its kind into containers on the given heap.
class Claiming {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Claiming)
    enum Kind { kPointers, kOwnedPointers, kBytes, kBuffer };
    // 2^28, or 268435456 elements. Room for that many bytes would be 256 MiB, and for that many
    // 8-byte pointers 2 GiB, against an archive that holds a single element.
    static constexpr zk_uint32 kClaimed = 0x10000000;
    Claiming(ZKKR::ZKAllocator* heap, Kind kind_) : kind(kind_), pointers(heap), bytes(heap) {}
    // Runs before the members are destroyed, so owned can still be walked. The block goes back to
    // whichever allocator it came from, found by its address. one is left alone, as it points at a
    // Bar on the test's stack.
    ~Claiming() {
        for (Bar* bar : owned) ZKSZ::DestroyOwned(bar);
        if (block != nullptr) ZKKR::GetAllocatorOf(block)->Free(block);
    }
    // Writes the sized header by hand instead of going through the container routines, which is
    // how the count and the content can disagree. The element is one raw byte for kBuffer, one
    // saved byte for kBytes and one pointer for both pointer kinds. End has to be given the same
    // name as BeginSized.
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
        ZKSZ::ZKArchiveSaver* saver = archive.GetSaver();
        const zk_uint8 byte = 7;
        saver->BeginSized(kind == kBuffer ? u"buffer" : u"ZKVector", kClaimed);
        if (kind == kBuffer)
            saver->SaveBuffer(&byte, 1);
        else if (kind == kBytes)
            saver->Save(&byte);
        else
            ZKSZ::SerializePointer(archive, one);
        saver->End(kind == kBuffer ? u"buffer" : u"ZKVector");
    }
    // Each kind goes through the library's own reading routine, so the false count is met by the
    // code that would normally size a container from it. The size reported by LoadBuffer is not
    // used; only the block is kept, for the destructor.
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
        zk_uint32 size = 0;
        switch (kind) {
            case kPointers: ZKSZ::SerializePointerVector(archive, pointers); break;
            case kOwnedPointers: ZKSZ::SerializeOwnedPointerVector(archive, owned); break;
            case kBytes: ZKSZ::SerializeByteVector(archive, bytes); break;
            case kBuffer: archive.LoadBuffer(block, size); break;
        }
    }
    Kind kind;
    Bar* one = nullptr;
    ZKUT::PODVector<Bar*> pointers;
    // Takes its allocator from pointers, so pointers must stay declared above it: members are
    // initialized in declaration order, whatever the constructor's list says.
    ZKUT::PODVector<Bar*> owned{pointers.GetAllocator()};
    ZKUT::PODVector<zk_uint8> bytes;
    void* block = nullptr;
};

// Registers what the loader needs to make a T behind a pointer: its name, a constructor taking an
// allocator and the loading form of _Serialize. Both statics exist once per T and last until the
// program ends, so the address handed to RegisterMethodOf stays valid after the return.
template <class T>
void RegisterWithLoad(const char* name, const zk_wchar* wideName) {
    // _Serialize is overloaded for saving and loading; casting to this type picks the loading
    // overload, without which the member's address would be ambiguous.
    typedef void (T::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    ZKRF::NameClass<T>(name, wideName);
    static ZKRF::ZKConcreteConstructor<T, ZKUT::TypeList::MakeTypeList<ZKKR::ZKAllocator*>> constructor;
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&T::_Serialize));
    ZKRF::RegisterMethodOf<T>(&load, ZKRF_NAMES("_Serialize"));
}

// SetUp calls this before each test, but the lambda initializes a function-local static and
// therefore runs once per process, so no class is registered twice.
void RegisterClasses() {
    static const bool registered = [] {
        ZKTest::RegisterSerializeTestClasses();
        typedef void (Deferring::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
        ZKRF::NameClass<Deferring>(ZKRF_NAMES("Deferring"));
        static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&Deferring::_Serialize));
        ZKRF::RegisterMethodOf<Deferring>(&load, ZKRF_NAMES("_Serialize"));
        // Ties Circle to Shape, the type of the pointer through which Drawing holds and loads it.
        ZKRF::LinkBaseClass<Circle, Shape>();
        RegisterWithLoad<Shape>(ZKRF_NAMES("Shape"));
        RegisterWithLoad<Circle>(ZKRF_NAMES("Circle"));
        // Drawing and Claiming get a name and nothing more: the tests construct them themselves
        // and pass them as root objects, so the loader never has to make one.
        ZKRF::NameClass<Drawing>(ZKRF_NAMES("Drawing"));
        ZKRF::NameClass<Claiming>(ZKRF_NAMES("Claiming"));
        return true;
    }();
    (void)registered;
}

class SerializerTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterClasses(); }
    // 4 MiB, made anew for each test because gtest builds a fresh fixture object every time.
    // Free-size and block-count checks therefore start from a heap no other test has touched.
    BufferHeap heap{4 << 20};
};

// The stream is empty, which is enough because creating a serializer does not read from it. 3 and
// -1 lie just outside the valid range 0 to 2 and must give null, not a default kind.
TEST_F(SerializerTest, KindsAndTheirSerializers) {
    ZKIO::ZKMemoryInputStream stream;
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
    EXPECT_EQ(ZKSZ::CreateSerializer(3, &reader, heap.get()), nullptr);
    EXPECT_EQ(ZKSZ::CreateSerializer(-1, &reader, heap.get()), nullptr);
    for (zk_int32 kind : {0, 1, 2}) {
        ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(kind, &reader, heap.get());
        ASSERT_NE(serializer, nullptr);
        EXPECT_EQ(serializer->GetKind(), kind);
        EXPECT_EQ(serializer->GetErrorCode(), 0);
        ZKSZ::DestroySerializer(serializer);
    }
}

TEST_F(SerializerTest, OperationsTheEffectSerialiserCalls) {
    ZKIO::ZKMemoryInputStream stream;
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(0, &reader, heap.get());
    ASSERT_NE(serializer, nullptr);
    ZKSZ::ZKArchive* archive = serializer->CreateArchive();
    ASSERT_NE(archive, nullptr);
    // The binary reader without a linear heap answers the allocator it was given.
    EXPECT_EQ(archive->GetLoaderAllocator(), heap.get());
    Bar* later = nullptr;
    EXPECT_EQ(archive->GetDelayedCount(), 0u);
    // The downcast holds because CreateSerializer builds a loading serializer, whose archive is a
    // ZKIArchive. Deferring only counts here: later is null and is passed twice, yet each call
    // adds one, giving 2.
    ZKSZ::DeferPointer(static_cast<ZKSZ::ZKIArchive&>(*archive), later);
    ZKSZ::DeferPointer(static_cast<ZKSZ::ZKIArchive&>(*archive), later);
    EXPECT_EQ(archive->GetDelayedCount(), 2u);
    // Both leave through the recovery point with their status.
    EXPECT_THROW(ZKSZ::SerializerAbort(*archive), ZKSZD::ZKSerializeAbort);
    EXPECT_EQ(serializer->GetErrorCode(), 7);
    // A later failure replaces the stored code: 7 from the abort becomes 6. The cast relies on
    // kind 0 being the binary serializer.
    EXPECT_THROW(static_cast<ZKSZD::ZKBinSerializer*>(serializer)->Fail(6, u"Invalid file footer."), ZKSZD::ZKSerializeAbort);
    EXPECT_EQ(serializer->GetErrorCode(), 6);
    // The archive goes back to its serializer first, as it cannot be released through a serializer
    // that has been destroyed.
    serializer->ReleaseArchive(archive);
    ZKSZ::DestroySerializer(serializer);

    ZKIO::ZKMemoryOutputStream out(heap.get(), 64, true, 0);
    ZKIO::ZKEndianOutputStreamWriter writer(&out, ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* saving = ZKSZ::CreateSavingSerializer(0, &writer, heap.get());
    ASSERT_NE(saving, nullptr);
    ZKSZ::ZKArchive* saveArchive = saving->CreateArchive();
    ASSERT_NE(saveArchive, nullptr);
    // An archive that saves makes no objects, so it has no allocator to offer for them.
    EXPECT_EQ(saveArchive->GetLoaderAllocator(), nullptr);
    saving->ReleaseArchive(saveArchive);
    ZKSZ::DestroySerializer(saving);
}

// Identity goes by address: first, second and the vector element all point at child, so one body
// is written and the other two places become references to its id.
TEST_F(SerializerTest, SharedChildIsSavedOnceThenReferred) {
    std::vector<std::string> log;
    RecordingSerializer serializer(heap.get(), &log);
    Holder holder(heap.get());
    Bar child;
    holder.first = &child;
    holder.second = &child;
    holder.children.push_back(&child);
    ASSERT_EQ(serializer.Serialize(holder), 0);
    // Read in order: the root's name and value, then first as a new pointer with id 1 and its
    // body, then second and children[0] as "ref Bar 1". The root has no pointer line, and the
    // name, byte vector and element count leave no trace because the saver ignores those calls.
    const std::vector<std::string> expected = {"document 0 0", "object Holder v1", "i32 0", "pointer Bar 1",
                                               "object Bar v2", "i32 0", "ref Bar 1", "ref Bar 1", "end"};
    EXPECT_EQ(log, expected);
}

TEST_F(SerializerTest, NullPointerTakesIdZeroAndAnEntry) {
    std::vector<std::string> log;
    RecordingSerializer serializer(heap.get(), &log);
    Holder holder(heap.get());
    Bar child;
    holder.second = &child;
    ASSERT_EQ(serializer.Serialize(holder), 0);
    // The null pointer's entry counts, so the first object gets 2; a second null stays 0.
    holder.children.push_back(nullptr);
    // Drops the lines of the first run, which was checked only by its status. The second run uses
    // the same serializer, and child is again written in full with id 2 and not as a reference, so
    // ids and known objects start over with each run.
    log.clear();
    ASSERT_EQ(serializer.Serialize(holder), 0);
    // first is null and gives "pointer Bar 0", second gives "pointer Bar 2" with its body, and the
    // added null element gives "pointer Bar 0" again.
    const std::vector<std::string> expected = {"document 0 0", "object Holder v1", "i32 0", "pointer Bar 0",
                                               "pointer Bar 2", "object Bar v2", "i32 0", "pointer Bar 0", "end"};
    EXPECT_EQ(log, expected);
}

TEST_F(SerializerTest, SharedChildLoadsAsOneObject) {
    for (zk_int32 kind : {0, 1, 2}) {
        for (bool bigEndian : {false, true}) {
            if (kind == 1 && bigEndian) continue;  // XML documents carry their own byte order
            SCOPED_TRACE(testing::Message() << "kind " << kind << (bigEndian ? " big" : " little"));
            Holder holder(heap.get());
            Bar child;
            child.value = 41;
            holder.value = -3;
            holder.name = u"name";
            holder.first = &child;
            holder.second = &child;
            Bar other;
            other.value = 7;
            // The element order covers three cases in one vector: an object not seen before, a
            // null, and child, which first has already written and which must come back as the
            // same object.
            holder.children.push_back(&other);
            holder.children.push_back(nullptr);
            holder.children.push_back(&child);
            // 250 does not fit a signed char, so a reader that went through signed values would be
            // caught.
            for (zk_uint8 b : {1, 2, 250}) holder.bytes.push_back(b);
            // Only the save is told the byte order. LoadBinary gets just the bytes and the kind,
            // so a big-endian archive has to be recognized from its own content.
            const ZKTest::SavedArchive saved = kind == 1 ? ZKTest::SaveXml(holder, heap.get())
                                                         : ZKTest::SaveBinary(holder, heap.get(), kind, bigEndian);
            ASSERT_EQ(saved.code, 0);

            Holder loaded(heap.get());
            ASSERT_EQ(kind == 1 ? ZKTest::LoadXml(saved.bytes, loaded, heap.get())
                                : ZKTest::LoadBinary(saved.bytes, loaded, heap.get(), kind),
                      0);
            EXPECT_EQ(loaded.value, -3);
            EXPECT_TRUE(loaded.name == u"name");
            ASSERT_NE(loaded.first, nullptr);
            EXPECT_EQ(loaded.first, loaded.second);
            EXPECT_EQ(loaded.first->value, 41);
            EXPECT_EQ(loaded.first->loadedVersion, 2u);
            ASSERT_EQ(loaded.children.size(), 3u);
            EXPECT_EQ(loaded.children[0]->value, 7);
            EXPECT_EQ(loaded.children[1], nullptr);
            EXPECT_EQ(loaded.children[2], loaded.first);
            ASSERT_EQ(loaded.bytes.size(), 3u);
            EXPECT_EQ(loaded.bytes[2], 250);
            if (kind == 2) {
                // One linear heap holds every object the load made, and frees itself with them.
                ZKKR::ZKAllocator* objectHeap = ZKKR::GetAllocatorOf(loaded.first);
                EXPECT_NE(objectHeap, heap.get());
                EXPECT_EQ(ZKKR::GetAllocatorOf(loaded.children[0]), objectHeap);
                // Kept because loaded.first is about to be deleted. Afterwards the address is only
                // looked up, never read: once both objects are gone the linear heap is no longer
                // registered, and the same address belongs to the parent heap again.
                void* address = loaded.first;
                ZKKR::DeleteObject(loaded.children[0], objectHeap);
                ZKKR::DeleteObject(loaded.first, objectHeap);
                EXPECT_EQ(ZKKR::GetAllocatorOf(address), heap.get());
            }
        }
    }
}

TEST_F(SerializerTest, DeferredPointersFollowTheRootObject) {
    std::vector<std::string> log;
    RecordingSerializer serializer(heap.get(), &log);
    Deferring root;
    Bar now, later;
    root.now = &now;
    root.later = &later;
    ASSERT_EQ(serializer.Serialize(root), 0);
    // now takes id 1 with its body, the next "i32 0" is the root's own value, and only then does
    // later appear, with id 2. An id is thus given when a pointer is written, not when it is
    // deferred. The recorder refuses counting mode, and its header line shows 0 deferred pointers.
    const std::vector<std::string> expected = {"document 0 0", "object Deferring v3", "pointer Bar 1", "object Bar v2",
                                               "i32 0",        "i32 0",               "pointer Bar 2", "object Bar v2",
                                               "i32 0",        "end"};
    EXPECT_EQ(log, expected);

    // The binary header carries the count, and the load stores the target after the root.
    later.value = 12;
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(root, heap.get());
    ASSERT_EQ(saved.code, 0);
    Deferring loaded;
    ASSERT_EQ(ZKTest::LoadBinary(saved.bytes, loaded, heap.get()), 0);
    ASSERT_NE(loaded.later, nullptr);
    EXPECT_EQ(loaded.later->value, 12);
    EXPECT_NE(loaded.now, loaded.later);
}

// The save sees only a Shape pointer. Getting back a Circle with its radius and version 4 shows
// that the class name, the version and _Serialize were all taken through the virtual calls. 2.5 is
// exact in binary, so comparing with == is sound.
TEST_F(SerializerTest, BasePointerKeepsTheObjectsOwnClass) {
    Drawing drawing;
    Circle circle;
    circle.sides = 1;
    circle.radius = 2.5f;
    drawing.shape = &circle;
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(drawing, heap.get());
    ASSERT_EQ(saved.code, 0);
    Drawing loaded;
    ASSERT_EQ(ZKTest::LoadBinary(saved.bytes, loaded, heap.get()), 0);
    ASSERT_NE(loaded.shape, nullptr);
    EXPECT_EQ(loaded.shape->GetObjectRuntimeClass(), Circle::GetRuntimeClass());
    const Circle* made = static_cast<const Circle*>(loaded.shape);
    EXPECT_EQ(made->sides, 1);
    EXPECT_EQ(made->radius, 2.5f);
    EXPECT_EQ(made->loadedVersion, 4u);
    // Deleting through the base pointer depends on Shape's virtual destructor.
    ZKKR::DeleteObject(loaded.shape, ZKKR::GetAllocatorOf(loaded.shape));
}

// Shape has virtual functions and so starts with a pointer that needs wider alignment than the
// 4-byte Foo placed before it. The object heap has to pad between the two; packing them end to end
// would put the Circle at a misaligned address.
TEST_F(SerializerTest, ObjectHeapHoldsObjectsOfEveryAlignment) {
    Drawing drawing;
    ZKTest::Foo foo;
    foo.value = 3;
    Circle circle;
    circle.radius = 1.5f;
    drawing.small = &foo;
    drawing.shape = &circle;
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(drawing, heap.get(), 2);
    ASSERT_EQ(saved.code, 0);
    Drawing loaded;
    ASSERT_EQ(ZKTest::LoadBinary(saved.bytes, loaded, heap.get(), 2), 0);
    ASSERT_NE(loaded.small, nullptr);
    ASSERT_NE(loaded.shape, nullptr);
    EXPECT_EQ(loaded.small->value, 3);
    EXPECT_EQ(static_cast<const Circle*>(loaded.shape)->radius, 1.5f);
    ZKKR::ZKAllocator* objectHeap = ZKKR::GetAllocatorOf(loaded.small);
    EXPECT_NE(objectHeap, heap.get());
    EXPECT_EQ(ZKKR::GetAllocatorOf(loaded.shape), objectHeap);
    // Two objects mean two frees. The linear heap gives its block back only with the second, so
    // objectHeap must not be used after that.
    ZKKR::DeleteObject(loaded.shape, objectHeap);
    ZKKR::DeleteObject(loaded.small, objectHeap);
}

namespace ErrorCallbackProbe {
// Namespace-level state, because the callbacks are plain functions that carry no context argument.
// A test has to clear the vectors before it relies on them.
std::vector<zk_int32> calls;
void Record(zk_int32 code) { calls.push_back(code); }
std::vector<std::string> completions;
// Appends the result to the name, so "Holder1" means Holder completed with result 1, although
// Serialize itself returns 0 for the same success.
void Complete(const char* name, zk_int32 result) { completions.push_back(std::string(name) + std::to_string(result)); }
}  // namespace ErrorCallbackProbe

TEST_F(SerializerTest, FailingWriteLeavesFourCallsBackOnceAndReleasesTheArchive) {
    Holder holder(heap.get());
    holder.name = u"a name longer than the room";
    ZKSZ::ZKSerializer* serializer = nullptr;
    for (zk_int32 kind : {0, 1}) {
        SCOPED_TRACE(kind);
        // Too small for the 27-character name alone, even at one byte per character, so the write
        // must fail partway through the object in both formats.
        unsigned char room[24];
        ZKIO::ZKMemoryOutputStream stream(room, sizeof room);
        ZKIO::ZKEndianOutputStreamWriter writer(&stream, ZKIO::kLittleEndian);
        serializer = ZKSZ::CreateSavingSerializer(kind, &writer, heap.get());
        ASSERT_NE(serializer, nullptr);
        ErrorCallbackProbe::calls.clear();
        ErrorCallbackProbe::completions.clear();
        serializer->SetErrorCallback(&ErrorCallbackProbe::Record);
        serializer->SetCompletionCallback(&ErrorCallbackProbe::Complete);
        // Taken after the serializer exists and before the run, so the later comparison covers
        // just what the run allocated: an archive left behind by the failure would raise the
        // count.
        const zk_uint32 blocks = heap->GetAllocatedBlockCount();
        EXPECT_EQ(serializer->Serialize(holder), ZKSZ::kSerializeWriteFailed);
        // The braces build a list with the single element 4, so this checks both the code and that
        // the callback came exactly once.
        EXPECT_EQ(ErrorCallbackProbe::calls, std::vector<zk_int32>{4});
        EXPECT_TRUE(ErrorCallbackProbe::completions.empty());
        EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks);
        // The code stays; a later run over a good output still reports it.
        EXPECT_EQ(serializer->GetErrorCode(), 4);
        ZKSZ::DestroySerializer(serializer);
    }

    const ZKTest::SavedArchive good = ZKTest::SaveBinary(holder, heap.get());
    ASSERT_EQ(good.code, 0);
    ZKIO::ZKMemoryInputStream input(good.bytes.data(), static_cast<zk_uint32>(good.bytes.size()));
    ZKIO::ZKEndianInputStreamReader reader(&input, ZKIO::kLittleEndian);
    serializer = ZKSZ::CreateSerializer(0, &reader, heap.get());
    // The completions need no clearing here: the loop emptied them and has just checked that
    // failed runs add nothing.
    serializer->SetCompletionCallback(&ErrorCallbackProbe::Complete);
    Holder loaded(heap.get());
    EXPECT_EQ(serializer->Serialize(loaded), 0);
    EXPECT_EQ(ErrorCallbackProbe::completions, std::vector<std::string>{"Holder1"});
    ZKSZ::DestroySerializer(serializer);
}

// The input has no bytes, so the run fails at the document's beginning, before Foo is touched. The
// code is both returned and kept in the serializer.
TEST_F(SerializerTest, XmlKindOverAnEmptyInputFindsNoHeader) {
    ZKIO::ZKMemoryInputStream stream;
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(1, &reader, heap.get());
    ZKTest::Foo foo;
    EXPECT_EQ(serializer->Serialize(foo), ZKSZ::kSerializeBeginFailed);
    EXPECT_EQ(serializer->GetErrorCode(), ZKSZ::kSerializeBeginFailed);
    ZKSZ::DestroySerializer(serializer);
}

TEST_F(SerializerTest, LoadedObjectsAreRegisteredOnce) {
    ZKIO::ZKMemoryInputStream stream;
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(0, &reader, heap.get());
    // Built without a loader, as only the table from id to object is used; a and b serve merely as
    // two distinct addresses.
    ZKSZ::ZKIArchive archive(serializer, nullptr);
    int a = 0, b = 0;
    // A null entry does not claim the id: &a can still take 3 afterwards. Once a real object is
    // there, a different one is refused and the first stays.
    EXPECT_TRUE(archive.RegisterLoaded(3, nullptr));
    EXPECT_TRUE(archive.RegisterLoaded(3, &a));
    EXPECT_FALSE(archive.RegisterLoaded(3, &b));
    EXPECT_EQ(archive.FindLoaded(3), &a);
    EXPECT_EQ(archive.FindLoaded(4), nullptr);
    EXPECT_TRUE(archive.IsUsableId(1000));
    ZKSZ::DestroySerializer(serializer);
}

TEST_F(SerializerTest, LinearHeapGivesItsBlockBackWithTheLastFree) {
    const zk_uint32 before = heap->GetFreeSize();
    ZKSZD::SelfDestructibleLinearHeap* linear = ZKSZD::CreateSelfDestructibleLinearHeap(heap.get(), 4096);
    ASSERT_NE(linear, nullptr);
    ZKKR::ZKAllocator* face = linear->GetAllocator();
    EXPECT_LT(heap->GetFreeSize(), before);
    zk_uint32 word = 0;
    EXPECT_EQ(face->GetCapabilities(word, true), 3u);
    EXPECT_EQ(face->GetCapabilities(word, false), 1u);
    // The heap counts live blocks, and two are counted here, a and b. If the Reallocate were not
    // counted, freeing a would already give the area back; if the failed request or the null free
    // were counted, freeing b would not bring the free size back to its start.
    void* a = face->Allocate(100);
    void* b = face->Reallocate(nullptr, 50);  // counted like an allocation
    // A linear heap cannot resize a block, not even to shrink it. The refusal leaves a alive,
    // which is why it is still freed below.
    EXPECT_EQ(face->Reallocate(a, 10), nullptr);
    EXPECT_EQ(face->Reallocate(nullptr, 0), nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ZKKR::GetAllocatorOf(a), face);
    EXPECT_EQ(face->Allocate(8192), nullptr);  // the area is exhausted: nothing to count
    face->Free(nullptr);                        // nothing either
    face->Free(a);
    EXPECT_LT(heap->GetFreeSize(), before);
    // The last free destroys the heap itself, so neither linear nor face may be used from here on.
    face->Free(b);
    EXPECT_EQ(heap->GetFreeSize(), before);

    // A hold keeps an emptied heap until it is given back.
    linear = ZKSZD::CreateSelfDestructibleLinearHeap(heap.get(), 4096);
    ASSERT_NE(linear, nullptr);
    // Has to come before the allocation: without the hold, freeing the single block would destroy
    // the heap and the Release below would act on a dead object.
    linear->Hold();
    a = linear->GetAllocator()->Allocate(16);
    linear->GetAllocator()->Free(a);
    EXPECT_LT(heap->GetFreeSize(), before);
    linear->Release();
    EXPECT_EQ(heap->GetFreeSize(), before);
}

// A kind-2 load that fails after it made objects leaves each of them reachable from the root, and
// once the caller frees them its object heap is gone: nothing of it stays registered with the heap
// manager (where a later heap creation would read it after the parent's memory went) or held on
// the parent heap. The same for a load whose object heap has no room for the second object, which
// is then made on the serializer's heap.
TEST_F(SerializerTest, AFailedObjectHeapLoadLeavesNoHeapBehind) {
    for (bool roomy : {true, false}) {
        SCOPED_TRACE(roomy ? "room for both" : "no room for the child");
        const std::vector<std::uint8_t> bytes = ZKTest::WriteHolderFailingInsideAChild(roomy ? 4 : 1, !roomy);
        // Both figures are taken after the archive bytes are built and before the load, so
        // whatever differs at the end stems from the load.
        const zk_uint32 areas = ZKKR::GetHeapManager()->GetAreaCount();
        const zk_uint32 free = heap->GetFreeSize();
        {
            // The inner scope ends the Holder, and with it the memory of its own containers,
            // before the free size is compared.
            Holder loaded(heap.get());
            EXPECT_NE(ZKTest::LoadBinary(bytes, loaded, heap.get(), 2), 0);
            // The element whose read failed is in the vector with its object.
            ASSERT_EQ(loaded.children.size(), 1u);
            Bar* child = loaded.children[0];
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(loaded.first == nullptr, roomy);
            // Looks up the object heap through an object known to lie in it: the child when there
            // was room for it, otherwise first, which had taken the room and pushed the child onto
            // the serializer's heap.
            ZKKR::ZKAllocator* objectHeap = ZKKR::GetAllocatorOf(roomy ? child : loaded.first);
            EXPECT_NE(objectHeap, heap.get());
            EXPECT_EQ(ZKKR::GetAllocatorOf(child) == heap.get(), !roomy);
            EXPECT_GT(ZKKR::GetHeapManager()->GetAreaCount(), areas);
            // Each object goes back to its own allocator. With room, this is the object heap's
            // only block and ends it; without room, the child returns to the parent heap, and
            // deleting first on the next line is what ends the object heap.
            ZKKR::DeleteObject(child, ZKKR::GetAllocatorOf(child));
            if (!roomy) ZKKR::DeleteObject(loaded.first, objectHeap);
            EXPECT_EQ(ZKKR::GetHeapManager()->GetAreaCount(), areas);
            // The objects are gone, so the pointers to them are dropped before the Holder is
            // destroyed.
            loaded.first = nullptr;
            loaded.children.clear();
        }
        EXPECT_EQ(heap->GetFreeSize(), free);
    }
}

// A few bytes claiming 2^28 elements: the load stops where the input does, with a status, and
// never asks a heap for room for the claim (the containers and buffer blocks grow as read).
TEST_F(SerializerTest, CountBeyondTheInputAllocatesNothingLarge) {
    for (zk_int32 format : {0, 1}) {
        for (Claiming::Kind kind : {Claiming::kPointers, Claiming::kOwnedPointers, Claiming::kBytes, Claiming::kBuffer}) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", kind " << kind);
            Bar bar;
            Claiming saving(heap.get(), kind);
            saving.one = &bar;
            const ZKTest::SavedArchive saved =
                format == 1 ? ZKTest::SaveXml(saving, heap.get()) : ZKTest::SaveBinary(saving, heap.get(), format);
            ASSERT_EQ(saved.code, 0);
            // Shows that the large count is only a claim: the archive really is small.
            ASSERT_LT(saved.bytes.size(), 1024u);

            // Notes the largest request that passes through it. The 4 MiB heap could not satisfy
            // the claimed size anyway, so the check is on what was asked for, not on what was
            // granted. Both the containers and the load draw on it.
            ZKTest::LargestRequestAllocator watched(heap.get());
            {
                Claiming loaded(&watched, kind);
                const zk_int32 code = format == 1 ? ZKTest::LoadXml(saved.bytes, loaded, &watched)
                                                  : ZKTest::LoadBinary(saved.bytes, loaded, &watched, format);
                EXPECT_NE(code, 0);
            }
            // The limit is 1 MiB, far above what one element needs and 256 times below the
            // smallest claim, 2^28 single bytes.
            EXPECT_LT(watched.Largest(), zk_size_t(1) << 20);
        }
    }
}

// Past the room reserved up front, containers grow as elements arrive: longer ones still load
// whole in every kind.
TEST_F(SerializerTest, ContainersLongerThanTheUpFrontRoomLoadWhole) {
    // 905 is odd, so with an even kUpFrontElements the count is odd too: the last index is even
    // and holds &bar, and the one before it holds null, as the checks at the end expect.
    const zk_uint32 count = ZKSZ::kUpFrontElements + 905;
    for (zk_int32 kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        Bar bar;
        Holder holder(heap.get());
        for (zk_uint32 i = 0; i < count; ++i) {
            holder.children.push_back(i % 2 == 0 ? &bar : nullptr);
            // The cast wraps modulo 256: i = 9 gives 279, stored as 23. As 31 is odd, 256
            // neighbouring elements all differ, so a shifted or repeated stretch would change the
            // last byte checked.
            holder.bytes.push_back(static_cast<zk_uint8>(i * 31));
        }
        const ZKTest::SavedArchive saved =
            kind == 1 ? ZKTest::SaveXml(holder, heap.get()) : ZKTest::SaveBinary(holder, heap.get(), kind);
        ASSERT_EQ(saved.code, 0);
        // Loading gets its own 16 MiB heap, new for each kind, so containers that grow step by
        // step do not compete with the saved data in the 4 MiB one.
        BufferHeap roomy(16 << 20);
        Holder loaded(roomy.get());
        ASSERT_EQ(kind == 1 ? ZKTest::LoadXml(saved.bytes, loaded, roomy.get())
                            : ZKTest::LoadBinary(saved.bytes, loaded, roomy.get(), kind),
                  0);
        ASSERT_EQ(loaded.children.size(), count);
        ASSERT_EQ(loaded.bytes.size(), count);
        EXPECT_NE(loaded.children[count - 1], nullptr);
        EXPECT_EQ(loaded.children[count - 2], nullptr);
        EXPECT_EQ(loaded.bytes[count - 1], static_cast<zk_uint8>((count - 1) * 31));
        ZKTest::FreeLoadedChildren(loaded, roomy.get());
    }
}

}  // namespace ZKSerializerTest
