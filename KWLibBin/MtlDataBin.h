// The chunk schema of material-definition files: a root with a header and a material; the material
// names its shader and holds data sets; a data set holds parameters (a name, a value type name and
// one value chunk of bytes, integers or floats) and texture maps (a name and two integers).
// Every schema chunk is little-endian when made, declares its members in file order, and creates
// nested chunks from their ids through one factory, so a typed member only accepts its own class.
// Without a memory manager the members are plain items; with one, every member that can be
// released is registered with it.
#pragma once

#include <cstdint>

#include "KWLibBin/CArrayItem.h"
#include "KWLibBin/CChunk.h"
#include "KWLibBin/CChunkItem.h"
#include "KWLibBin/CGenericItem.h"
#include "KWLibBin/CManagerClient.h"

namespace ns_MtlDataBin {

enum MtdChunkId : std::uint32_t {
    kRootChunkId = 0,
    kHeaderChunkId = 1,
    kMaterialChunkId = 2,
    kDataSetChunkId = 3,
    kParamChunkId = 4,
    kValueU8ChunkId = 0x1000,
    kValueS32ChunkId = 0x1001,
    kValueF32ChunkId = 0x1002,
    kTexmapChunkId = 0x2000,
};

// The four bytes writers put in the header's signature ("MTD " with its space); readers ignore them.
inline constexpr char kMtdSignature[4] = {'M', 'T', 'D', ' '};

// The value type names in index order: "bool" .. "bool4" (0-3), "int" .. "int4" (4-7), "float" ..
// "float4" (8-11).
inline constexpr int kValueTypeCount = 12;
extern const char* const kValueTypeNames[kValueTypeCount];
// The index of the name in the table (byte for byte, case-sensitive), or -1.
int FindValueType(const char* name);

typedef KWLibBin::CGenericStringItemWrapper<char, KWLibBin::CL_ITEM_TEXT_VARIABLE> CTextMember;
typedef KWLibBin::CAnyChunkItemWrapper<KWLibBin::CL_ITEM_ANYCHUNK> CAnyChunkMember;

// A new chunk object for a nested chunk of that id: the schema class for the ids of the schema, a
// chunk without a schema for any other id; null when no memory is left.
KWLibBin::CChunk* CreateMtdChunk(std::uint32_t chunkId);

// What every schema chunk shares: its id restored by Clear, the schema's chunk factory, and the
// registration of its manager-client members.
class CMTDChunk : public KWLibBin::CChunkExt {
public:
    void Clear() override;
    KWLibBin::CChunk* CreateChunk(std::uint32_t chunkId, bool forReading) override;
    // Unloads every member, then registers the releasable ones (and, through the chunk members,
    // every nested chunk) with the manager.
    void AttachManager(KWLibBin::CItemManager* itemManager) override;
    // Every member leaves the manager; then the chunk is cleared.
    void DetachManager() override;

protected:
    explicit CMTDChunk(std::uint32_t chunkId);
    void Declare(KWLibBin::CItem& member) { DeclareItem(&member); }
    // Declares a member that registers with the chunk's manager.
    template <class Member>
    void DeclareClient(Member& member) {
        DeclareItem(&member);
        clients.Append({&member, [](KWLibBin::CItem* item, KWLibBin::CChunk* owner, KWLibBin::CItemManager* manager) {
                            static_cast<Member*>(item)->SetManager(owner, manager);
                        }});
    }
    // SetManager(this, manager) on each client member; a null manager detaches them.
    void SetMemberManagers(KWLibBin::CItemManager* itemManager);

private:
    struct Client {
        KWLibBin::CItem* member;
        void (*setManager)(KWLibBin::CItem* member, KWLibBin::CChunk* owner, KWLibBin::CItemManager* manager);
    };

    std::uint32_t schemaId;
    KWLibBin::KWList<Client> clients;
};

class CMTDHeaderChunk : public CMTDChunk {
public:
    CMTDHeaderChunk();
    void AttachManager(KWLibBin::CItemManager* itemManager) override;
    // Detaches and clears, then leaves the signature room for its four bytes.
    void DetachManager() override;

    KWLibBin::CArrayItemWrapper<unsigned char, KWLibBin::CL_ITEM_U8_ARRAY_FIXED> signature;
    KWLibBin::CGenericItemWrapper<unsigned int, KWLibBin::CL_ITEM_U32> version;
};

// One value chunk: a single array of the parameter's values.
template <class Member, std::uint32_t Id>
class CMTDValueChunk : public CMTDChunk {
public:
    CMTDValueChunk() : CMTDChunk(Id) { DeclareClient(values); }
    Member values;
};

class CMTDValueU8Chunk
    : public CMTDValueChunk<KWLibBin::CArrayItemWrapper<unsigned char, KWLibBin::CL_ITEM_U8_ARRAY_VARIABLE>,
                            kValueU8ChunkId> {};
class CMTDValueS32Chunk
    : public CMTDValueChunk<KWLibBin::CArrayItemWrapper<int, KWLibBin::CL_ITEM_S32_ARRAY_VARIABLE>, kValueS32ChunkId> {
};
class CMTDValueF32Chunk
    : public CMTDValueChunk<KWLibBin::CArrayItemWrapper<float, KWLibBin::CL_ITEM_F32_ARRAY_VARIABLE>,
                            kValueF32ChunkId> {};

class CMTDTexmapChunk : public CMTDChunk {
public:
    CMTDTexmapChunk();

    CTextMember name;
    KWLibBin::CGenericItemWrapper<int, KWLibBin::CL_ITEM_S32> firstInteger;
    KWLibBin::CGenericItemWrapper<int, KWLibBin::CL_ITEM_S32> secondInteger;
};

class CMTDParamChunk : public CMTDChunk {
public:
    CMTDParamChunk();

    CTextMember name;
    CTextMember typeName;
    // The value chunks; the first holds the parameter's values.
    CAnyChunkMember values;
    CAnyChunkMember extensions;
};

class CMTDDataSetChunk : public CMTDChunk {
public:
    CMTDDataSetChunk();

    CTextMember name;
    KWLibBin::CL_ITEM_CHUNK_ARRAY_VARIABLE_WRAPPER<CMTDParamChunk> params;
    KWLibBin::CL_ITEM_CHUNK_ARRAY_VARIABLE_WRAPPER<CMTDTexmapChunk> texmaps;
    CAnyChunkMember extensions;
};

class CMTDMaterialChunk : public CMTDChunk {
public:
    CMTDMaterialChunk();

    CTextMember shaderText;
    CTextMember secondText;
    // Only the first data set is looked at by the readers.
    KWLibBin::CL_ITEM_CHUNK_ARRAY_VARIABLE_WRAPPER<CMTDDataSetChunk> dataSets;
    CAnyChunkMember extensions;
};

// The root of a material definition. It always holds a header and a material: Clear gives it new
// empty ones.
class CMTDRootChunk : public CMTDChunk {
public:
    CMTDRootChunk();
    void Clear() override;
    void DetachManager() override;

    CMTDHeaderChunk* GetHeader() const { return headerChunk; }
    CMTDMaterialChunk* GetMaterial() const { return materialChunk; }

private:
    // The chunk members keep these pointing at the chunks they hold.
    CMTDHeaderChunk* headerChunk = nullptr;
    CMTDMaterialChunk* materialChunk = nullptr;

public:
    KWLibBin::CL_ITEM_CHUNK_WRAPPER<CMTDHeaderChunk> header;
    KWLibBin::CL_ITEM_CHUNK_WRAPPER<CMTDMaterialChunk> material;
    CAnyChunkMember extensions;
};

}  // namespace ns_MtlDataBin
