// The kind byte's classes: creation and registration of every general location class.
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Location/MapGeneralAdviceBloodMsgLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBackreadSafetyLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgDisableLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBrightLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBulletLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralDamageLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralEventJudgmentLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralEventTriggerLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralGeneratorLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralIntrudeLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralLockOffLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralLogicLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralLogicNoEntryLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralNavimeshLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralSlideLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralStatueLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralWindLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"

namespace MapGeneralLocationTableRules {
// Builds one location of class T from the setup, in the setup's allocator when there is one and on
// the global heap otherwise. That choice must be repeated when the location is destroyed, since
// the object goes back the way it came. The alignment passed on is T's own, so a class with
// stricter needs than its base gets them without a change here.
template <class T>
MapGeneralLocation* Make(const MapGeneralLocationSetup& setup) {
    // The world matrix is read with 16-byte loads.
    if (setup.allocator != nullptr) return new (std::align_val_t{alignof(T)}, setup.allocator) T(setup);
    // A failed allocation here gives null instead of an exception, and the constructor is then not
    // run, so the caller has to test the result.
    return new (std::nothrow) T(setup);
}
}  // namespace MapGeneralLocationTableRules

// Turns an event-location row into an object: the kind byte gives a class value, the switch picks
// the C++ type for it, and Make allocates and constructs it. Kind 8, for example, maps to kLockOff
// and gives a MapGeneralLockOffLocation, while kind 16 maps to kPlain and gives a
// MapGeneralLocation. The caller owns the result, still has to activate it, and ends it with
// DestroyMapGeneralLocation.
MapGeneralLocation* CreateMapGeneralLocation(const MapGeneralLocationSetup& setup) {
    using MapGeneralLocationTableRules::Make;
    using C = MapGeneralLocationClass;
    // The kind tests walk the base links: they must be there before the first location is.
    RegisterMapGeneralLocationClasses();
    // A new class value needs a case here, and its type needs a name and a base link in
    // RegisterMapGeneralLocationClasses; without the case it falls to the default and becomes a
    // plain location. MapGeneralPhantomLocation has no case, as this table uses it only as a base.
    switch (MapGeneralLocationClassOf(setup.row.kind)) {
        case C::kIntrude:
            return Make<MapGeneralIntrudeLocation>(setup);
        case C::kLogic:
            return Make<MapGeneralLogicLocation>(setup);
        case C::kEventTrigger:
            return Make<MapGeneralEventTriggerLocation>(setup);
        case C::kBullet:
            return Make<MapGeneralBulletLocation>(setup);
        case C::kNavimesh:
            return Make<MapGeneralNavimeshLocation>(setup);
        case C::kLockOff:
            return Make<MapGeneralLockOffLocation>(setup);
        case C::kGenerator:
            return Make<MapGeneralGeneratorLocation>(setup);
        case C::kEventJudgment:
            return Make<MapGeneralEventJudgmentLocation>(setup);
        case C::kLogicNoEntry:
            return Make<MapGeneralLogicNoEntryLocation>(setup);
        case C::kBloodMsg:
            return Make<MapGeneralBloodMsgLocation>(setup);
        case C::kWind:
            return Make<MapGeneralWindLocation>(setup);
        case C::kSlide:
            return Make<MapGeneralSlideLocation>(setup);
        case C::kDamage:
            return Make<MapGeneralDamageLocation>(setup);
        case C::kBright:
            return Make<MapGeneralBrightLocation>(setup);
        case C::kBloodMsgDisable:
            return Make<MapGeneralBloodMsgDisableLocation>(setup);
        case C::kStatue:
            return Make<MapGeneralStatueLocation>(setup);
        case C::kAdviceBloodMsg:
            return Make<MapGeneralAdviceBloodMsgLocation>(setup);
        case C::kBackreadSafety:
            return Make<MapGeneralBackreadSafetyLocation>(setup);
        // Kinds without a class of their own still get an object, so a null result does not stand
        // for an unknown kind.
        case C::kPlain:
        default:
            return Make<MapGeneralLocation>(setup);
    }
}

// Ends a location made by CreateMapGeneralLocation. The allocator must be the one from the setup
// it was made with, null included, because nothing here asks the location which heap it came from.
// A null location does nothing, so the result of a failed creation can be passed in.
void DestroyMapGeneralLocation(MapGeneralLocation* location, ZKKR::ZKAllocator* allocator) {
    if (location == nullptr) return;
    if (allocator != nullptr)
        ZKKR::DeleteObject(location, allocator);
    else
        delete location;
}

// Names the location classes for reflection and links each derived one to its direct base, which
// makes the chain the kind tests walk. A no-entry location, for example, leads to
// MapGeneralPhantomLocation and from there to MapGeneralLocation. Calls after the first return at
// once, so each creation can make one.
void RegisterMapGeneralLocationClasses() {
    static bool s_registered = false;
    if (s_registered) return;
    // Set before the work, so a nested call during registration would return instead of starting
    // over.
    s_registered = true;
    // Each class is named before it is linked, and each base is named before the classes under it;
    // keep this order when adding one.
    ZKRF::NameClass<MapGeneralLocation>(ZKRF_NAMES("MapGeneralLocation"));
    ZKRF::NameClass<MapGeneralPhantomLocation>(ZKRF_NAMES("MapGeneralPhantomLocation"));
    ZKRF::LinkBaseClass<MapGeneralPhantomLocation, MapGeneralLocation>();
    ZKRF::NameClass<MapGeneralIntrudeLocation>(ZKRF_NAMES("MapGeneralIntrudeLocation"));
    ZKRF::LinkBaseClass<MapGeneralIntrudeLocation, MapGeneralLocation>();
    ZKRF::NameClass<MapGeneralLogicLocation>(ZKRF_NAMES("MapGeneralLogicLocation"));
    ZKRF::LinkBaseClass<MapGeneralLogicLocation, MapGeneralPhantomLocation>();
    ZKRF::NameClass<MapGeneralEventTriggerLocation>(ZKRF_NAMES("MapGeneralEventTriggerLocation"));
    ZKRF::LinkBaseClass<MapGeneralEventTriggerLocation, MapGeneralPhantomLocation>();
    ZKRF::NameClass<MapGeneralBulletLocation>(ZKRF_NAMES("MapGeneralBulletLocation"));
    ZKRF::LinkBaseClass<MapGeneralBulletLocation, MapGeneralLocation>();
    ZKRF::NameClass<MapGeneralNavimeshLocation>(ZKRF_NAMES("MapGeneralNavimeshLocation"));
    ZKRF::LinkBaseClass<MapGeneralNavimeshLocation, MapGeneralLocation>();
    ZKRF::NameClass<MapGeneralLockOffLocation>(ZKRF_NAMES("MapGeneralLockOffLocation"));
    ZKRF::LinkBaseClass<MapGeneralLockOffLocation, MapGeneralPhantomLocation>();
    ZKRF::NameClass<MapGeneralGeneratorLocation>(ZKRF_NAMES("MapGeneralGeneratorLocation"));
    ZKRF::LinkBaseClass<MapGeneralGeneratorLocation, MapGeneralPhantomLocation>();
    ZKRF::NameClass<MapGeneralEventJudgmentLocation>(ZKRF_NAMES("MapGeneralEventJudgmentLocation"));
    ZKRF::LinkBaseClass<MapGeneralEventJudgmentLocation, MapGeneralPhantomLocation>();
    ZKRF::NameClass<MapGeneralLogicNoEntryLocation>(ZKRF_NAMES("MapGeneralLogicNoEntryLocation"));
    ZKRF::LinkBaseClass<MapGeneralLogicNoEntryLocation, MapGeneralPhantomLocation>();
    ZKRF::NameClass<MapGeneralBloodMsgLocation>(ZKRF_NAMES("MapGeneralBloodMsgLocation"));
    ZKRF::LinkBaseClass<MapGeneralBloodMsgLocation, MapGeneralLocation>();
    ZKRF::NameClass<MapGeneralWindLocation>(ZKRF_NAMES("MapGeneralWindLocation"));
    ZKRF::LinkBaseClass<MapGeneralWindLocation, MapGeneralLocation>();
    ZKRF::NameClass<MapGeneralSlideLocation>(ZKRF_NAMES("MapGeneralSlideLocation"));
    ZKRF::LinkBaseClass<MapGeneralSlideLocation, MapGeneralPhantomLocation>();
    ZKRF::NameClass<MapGeneralDamageLocation>(ZKRF_NAMES("MapGeneralDamageLocation"));
    ZKRF::LinkBaseClass<MapGeneralDamageLocation, MapGeneralPhantomLocation>();
    ZKRF::NameClass<MapGeneralBrightLocation>(ZKRF_NAMES("MapGeneralBrightLocation"));
    ZKRF::LinkBaseClass<MapGeneralBrightLocation, MapGeneralPhantomLocation>();
    ZKRF::NameClass<MapGeneralBloodMsgDisableLocation>(ZKRF_NAMES("MapGeneralBloodMsgDisableLocation"));
    ZKRF::LinkBaseClass<MapGeneralBloodMsgDisableLocation, MapGeneralLocation>();
    ZKRF::NameClass<MapGeneralStatueLocation>(ZKRF_NAMES("MapGeneralStatueLocation"));
    ZKRF::LinkBaseClass<MapGeneralStatueLocation, MapGeneralLocation>();
    ZKRF::NameClass<MapGeneralAdviceBloodMsgLocation>(ZKRF_NAMES("MapGeneralAdviceBloodMsgLocation"));
    // The one link whose base is neither the plain nor the phantom location: walking up from an
    // advice location passes MapGeneralBloodMsgLocation, so a test for that class takes in both.
    ZKRF::LinkBaseClass<MapGeneralAdviceBloodMsgLocation, MapGeneralBloodMsgLocation>();
    ZKRF::NameClass<MapGeneralBackreadSafetyLocation>(ZKRF_NAMES("MapGeneralBackreadSafetyLocation"));
    ZKRF::LinkBaseClass<MapGeneralBackreadSafetyLocation, MapGeneralPhantomLocation>();
}
