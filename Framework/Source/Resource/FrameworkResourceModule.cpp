/*
 * Gives the resource classes listed here their runtime names and ties each to its direct base,
 * forming one tree under ResourceObject. The work is a straight run of pairs, a NameClass call
 * followed by the LinkBaseClass call for the same class. Bases are named before the classes that
 * link to them, so a new class belongs somewhere after its base. A static flag makes the whole run
 * happen once.
 */
#include "Framework/Source/Resource/FrameworkResourceModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/BhdFileCap.h"
#include "Framework/Source/Resource/BinderResourceObject.h"
#include "Framework/Source/Resource/BndFileObj.h"
#include "Framework/Source/Resource/CommonbndFileCap.h"
#include "Framework/Source/Resource/EventMakerExResourceObject.h"
#include "Framework/Source/Resource/FlverFileCap.h"
#include "Framework/Source/Resource/FontBinderFileResourceObject.h"
#include "Framework/Source/Resource/FileResourceObject.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/MessageResourceObject_ForRegulation.h"
#include "Framework/Source/Resource/MountDeviceCap.h"
#include "Framework/Source/Resource/OrvaneResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Framework/Source/Resource/TextureFileResourceObject.h"
#include "Framework/Source/Resource/TextureResourceObject.h"
#include "Framework/Source/Resource/TpfFileCap.h"
#include "Framework/Source/Resource/TimeActResourceObject.h"

void RegisterFrameworkResourceModule() {
    // A plain flag, not an atomic: it stops repeated calls on one thread but not two threads
    // entering together, hence the start-up thread rule. It is set before the first registration,
    // so a nested call would also return at once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The root of the tree and the one class named here without a link of its own.
    ZKRF::NameClass<ResourceObject>(ZKRF_NAMES("ResourceObject"));
    // The class is given twice, as a type and as text, and nothing here ties the two together, so
    // a rename has to change both.
    ZKRF::NameClass<FileResourceObject>(ZKRF_NAMES("FileResourceObject"));
    // The derived class comes first, its base second. LiveResourceManager's look-ups test entries
    // with ZKRF::IsInChain rather than for equality, so the links decide which requested classes
    // can match an object.
    ZKRF::LinkBaseClass<FileResourceObject, ResourceObject>();

    // Binder header and binder entry resources.
    ZKRF::NameClass<BinderResourceObject>(ZKRF_NAMES("BinderResourceObject"));
    // Binder resources hang directly from ResourceObject, so they are outside the
    // FileResourceObject branch.
    ZKRF::LinkBaseClass<BinderResourceObject, ResourceObject>();
    ZKRF::NameClass<BinderMemoryResourceObject>(ZKRF_NAMES("BinderMemoryResourceObject"));
    ZKRF::LinkBaseClass<BinderMemoryResourceObject, BinderResourceObject>();
    ZKRF::NameClass<BinderHeaderResourceObject>(ZKRF_NAMES("BinderHeaderResourceObject"));
    // A sibling of BinderResourceObject, not a class derived from it.
    ZKRF::LinkBaseClass<BinderHeaderResourceObject, ResourceObject>();

    // Archive mount resources.
    ZKRF::NameClass<MountDeviceCap>(ZKRF_NAMES("MountDeviceCap"));
    ZKRF::LinkBaseClass<MountDeviceCap, ResourceObject>();
    ZKRF::NameClass<BndMountDeviceCap>(ZKRF_NAMES("BndMountDeviceCap"));
    ZKRF::LinkBaseClass<BndMountDeviceCap, MountDeviceCap>();
    ZKRF::NameClass<BndMultiMountDeviceCap>(ZKRF_NAMES("BndMultiMountDeviceCap"));
    // Both Bnd mounts are siblings under MountDeviceCap, unlike the Bhd pair below, where the
    // multi-mount class derives from the single one.
    ZKRF::LinkBaseClass<BndMultiMountDeviceCap, MountDeviceCap>();
    ZKRF::NameClass<BhdFileCap>(ZKRF_NAMES("BhdFileCap"));
    ZKRF::LinkBaseClass<BhdFileCap, FileResourceObject>();
    ZKRF::NameClass<BhdMultiMountFileCap>(ZKRF_NAMES("BhdMultiMountFileCap"));
    // This chain has four levels: BhdMultiMountFileCap, BhdFileCap, FileResourceObject,
    // ResourceObject.
    ZKRF::LinkBaseClass<BhdMultiMountFileCap, BhdFileCap>();
    // Typed file resources.
    ZKRF::NameClass<ParamFileResourceObject>(ZKRF_NAMES("ParamFileResourceObject"));
    ZKRF::LinkBaseClass<ParamFileResourceObject, FileResourceObject>();
    ZKRF::NameClass<ParamFileResourceObject_ForRegulation>(ZKRF_NAMES("ParamFileResourceObject_ForRegulation"));
    // The regulation variant links to its ordinary counterpart instead of FileResourceObject, so
    // it also belongs to the chain of ParamFileResourceObject. The EventMakerEx pair below follows
    // the same pattern.
    ZKRF::LinkBaseClass<ParamFileResourceObject_ForRegulation, ParamFileResourceObject>();
    ZKRF::NameClass<EventMakerExResourceObject>(ZKRF_NAMES("EventMakerExResourceObject"));
    ZKRF::LinkBaseClass<EventMakerExResourceObject, FileResourceObject>();
    ZKRF::NameClass<EventMakerExResourceObject_ForRegulation>(ZKRF_NAMES("EventMakerExResourceObject_ForRegulation"));
    ZKRF::LinkBaseClass<EventMakerExResourceObject_ForRegulation, EventMakerExResourceObject>();
    ZKRF::NameClass<FlverFileCap>(ZKRF_NAMES("FlverFileCap"));
    ZKRF::LinkBaseClass<FlverFileCap, FileResourceObject>();
    ZKRF::NameClass<FontBinderFileResourceObject>(ZKRF_NAMES("FontBinderFileResourceObject"));
    ZKRF::LinkBaseClass<FontBinderFileResourceObject, FileResourceObject>();
    ZKRF::NameClass<OrvaneResourceObject>(ZKRF_NAMES("OrvaneResourceObject"));
    ZKRF::LinkBaseClass<OrvaneResourceObject, FileResourceObject>();
    ZKRF::NameClass<TimeActResourceObject>(ZKRF_NAMES("TimeActResourceObject"));
    ZKRF::LinkBaseClass<TimeActResourceObject, FileResourceObject>();
    ZKRF::NameClass<RegulationResourceObject>(ZKRF_NAMES("RegulationResourceObject"));
    ZKRF::LinkBaseClass<RegulationResourceObject, FileResourceObject>();
    ZKRF::NameClass<OrvaneDebugResourceObject>(ZKRF_NAMES("OrvaneDebugResourceObject"));
    ZKRF::LinkBaseClass<OrvaneDebugResourceObject, FileResourceObject>();
    ZKRF::NameClass<ParamDefFileResourceObject>(ZKRF_NAMES("ParamDefFileResourceObject"));
    ZKRF::LinkBaseClass<ParamDefFileResourceObject, FileResourceObject>();
    ZKRF::NameClass<EventMakerExDbgDefResourceObject>(ZKRF_NAMES("EventMakerExDbgDefResourceObject"));
    ZKRF::LinkBaseClass<EventMakerExDbgDefResourceObject, FileResourceObject>();
    ZKRF::NameClass<BndFileObj>(ZKRF_NAMES("BndFileObj"));
    ZKRF::LinkBaseClass<BndFileObj, FileResourceObject>();
    ZKRF::NameClass<FlverBinderResourceObject>(ZKRF_NAMES("FlverBinderResourceObject"));
    // Linked to the binder branch, not to FlverFileCap, in spite of the shared prefix.
    ZKRF::LinkBaseClass<FlverBinderResourceObject, BinderResourceObject>();
    // Texture container and texture resources.
    ZKRF::NameClass<TextureContainerResourceObject>(ZKRF_NAMES("TextureContainerResourceObject"));
    ZKRF::LinkBaseClass<TextureContainerResourceObject, FileResourceObject>();
    ZKRF::NameClass<TpfFileCap>(ZKRF_NAMES("TpfFileCap"));
    ZKRF::LinkBaseClass<TpfFileCap, FileResourceObject>();
    ZKRF::NameClass<TextureResourceObject>(ZKRF_NAMES("TextureResourceObject"));
    // A texture is no file resource here: it skips FileResourceObject, while the two container
    // classes above go through it.
    ZKRF::LinkBaseClass<TextureResourceObject, ResourceObject>();
    // Memory and texture file resources.
    ZKRF::NameClass<MemoryResourceObject>(ZKRF_NAMES("MemoryResourceObject"));
    // Counted among the file resources, and needed before the regulation message class that
    // derives from it below.
    ZKRF::LinkBaseClass<MemoryResourceObject, FileResourceObject>();
    ZKRF::NameClass<TextureFileResourceObject>(ZKRF_NAMES("TextureFileResourceObject"));
    ZKRF::LinkBaseClass<TextureFileResourceObject, FileResourceObject>();
    // The application resource manager's own classes.
    RegisterResourceCategoryNames();
    ZKRF::NameClass<MessageResourceObject_ForRegulation>(ZKRF_NAMES("MessageResourceObject_ForRegulation"));
    // The full chain runs through MemoryResourceObject and FileResourceObject to ResourceObject.
    ZKRF::LinkBaseClass<MessageResourceObject_ForRegulation, MemoryResourceObject>();
    ZKRF::NameClass<CommonbndFileCap>(ZKRF_NAMES("CommonbndFileCap"));
    ZKRF::LinkBaseClass<CommonbndFileCap, FileResourceObject>();
    ZKRF::NameClass<AppFgResourceObject>(ZKRF_NAMES("AppFgResourceObject"));
    ZKRF::LinkBaseClass<AppFgResourceObject, FileResourceObject>();
}
