// A process-wide service the map objects call through: the one installed (tests install fakes),
// else one default instance of the class itself. Main thread only; O(1).
#pragma once

template <class Service>
class MapReplaceableService {
public:
    static Service& Get() {
        Service* installed = Installed();
        return installed != nullptr ? *installed : Default();
    }
    // Null restores the default.
    static void Install(Service* service) { Installed() = service; }

private:
    static Service& Default() {
        static Service service;
        return service;
    }
    static Service*& Installed() {
        static Service* service = nullptr;
        return service;
    }
};
