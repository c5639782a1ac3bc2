// Reflected class records and type information of kit and program classes, and the registries
// the packfile loader and the shape lookups ask: by name, and by an object's runtime class.
#pragma once

#include <cstdint>
#include <typeinfo>

class hkReferencedObject;
class hkPackfileContents;

struct hkClassMember {
    enum Type : int32_t {
        TYPE_VOID = 0,
        TYPE_INT32 = 1,
        TYPE_UINT32 = 2,
        TYPE_UINT8 = 3,
        TYPE_POINTER = 4,
        TYPE_ARRAY = 5,
        TYPE_SIMPLEARRAY = 6,
        TYPE_STRUCT = 7,
    };
    const char* m_name;
    const class hkClass* m_class;  // the pointed-to or element class, or null
    Type m_type;
    Type m_subtype;
    int32_t m_offset;
};

class hkClass {
public:
    constexpr hkClass(const char* name, const hkClass* parent, int32_t objectSize, const hkClassMember* members,
                      int32_t numMembers, int32_t version)
        : m_name(name), m_parent(parent), m_objectSize(objectSize), m_members(members), m_numMembers(numMembers),
          m_version(version) {}

    const char* getName() const { return m_name; }
    const hkClass* getParent() const { return m_parent; }
    int32_t getObjectSize() const { return m_objectSize; }
    int32_t getNumDeclaredMembers() const { return m_numMembers; }
    const hkClassMember& getDeclaredMember(int32_t i) const { return m_members[i]; }
    // The member of that name declared here or in a parent, or null.
    const hkClassMember* getMemberByName(const char* name) const;
    int32_t getDescribedVersion() const { return m_version; }
    bool isSuperClass(const hkClass& other) const;

private:
    const char* m_name;
    const hkClass* m_parent;
    int32_t m_objectSize;
    const hkClassMember* m_members;
    int32_t m_numMembers;
    int32_t m_version;
};

// What the loader hands a finish-loading function: the object's payload in the loaded image and
// the objects built before it.
struct hkPackfileObjectSource {
    const uint8_t* image;
    uint32_t imageSize;
    uint32_t payloadOffset;
    uint32_t payloadSize;
    int32_t objectIndex;
    const hkPackfileContents* contents;  // objects 0 .. objectIndex-1 are built
};

class hkTypeInfo {
public:
    // Builds the object in memory (getSize() bytes, 16-aligned) from its payload; null refuses
    // the payload (and with it the file).
    using FinishLoadedObjectFunction = hkReferencedObject* (*)(void* memory, const hkPackfileObjectSource& source);
    // Ends the object without freeing its memory.
    using CleanupLoadedObjectFunction = void (*)(hkReferencedObject* object);

    constexpr hkTypeInfo(const char* typeName, const char* scopedName, FinishLoadedObjectFunction finish,
                         CleanupLoadedObjectFunction cleanup, const std::type_info* vtable, uint32_t size)
        : m_typeName(typeName), m_scopedName(scopedName), m_finishLoadedObjectFunction(finish),
          m_cleanupLoadedObjectFunction(cleanup), m_vtable(vtable), m_size(size) {}

    const char* getTypeName() const { return m_typeName; }
    const char* getScopedName() const { return m_scopedName; }
    FinishLoadedObjectFunction getFinishFunction() const { return m_finishLoadedObjectFunction; }
    CleanupLoadedObjectFunction getCleanupFunction() const { return m_cleanupLoadedObjectFunction; }
    // The class's runtime type stands in for its virtual table.
    const std::type_info* getVtable() const { return m_vtable; }
    uint32_t getSize() const { return m_size; }

private:
    const char* m_typeName;
    const char* m_scopedName;
    FinishLoadedObjectFunction m_finishLoadedObjectFunction;
    CleanupLoadedObjectFunction m_cleanupLoadedObjectFunction;
    const std::type_info* m_vtable;
    uint32_t m_size;
};

// Process-wide; registration is not thread-safe against lookups (it runs at start-up).
class hkBuiltinTypeRegistry {
public:
    static hkBuiltinTypeRegistry& getInstance();
    // Adds (or replaces, by name) the class and its type information.
    void addType(const hkTypeInfo* info, const hkClass* klass);
    const hkClass* getClassByName(const char* name) const;
    const hkTypeInfo* getTypeInfoByName(const char* name) const;
    int32_t getNumTypes() const;
};

// The class of an object from its runtime type (the kit asks its virtual table).
class hkVtableClassRegistry {
public:
    static hkVtableClassRegistry& getInstance();
    void registerVtable(const std::type_info* vtable, const hkClass* klass);
    const hkClass* getClassFromVirtualInstance(const hkReferencedObject* object) const;
};
