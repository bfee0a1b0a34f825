#include "platform/engine/Ref.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/Log.h"

namespace {
// Never freed: objects outliving static destruction (a leaked engine at exit) must still find it.
struct Registry {
    std::vector<detail::RegistrySlot> slots;
    std::vector<std::uint32_t> free;
};
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}
} // namespace

EngineObject::EngineObject() {
    Registry& registry = TheRegistry();
    std::uint32_t slot;
    if (registry.free.empty()) {
        slot = static_cast<std::uint32_t>(registry.slots.size());
        registry.slots.emplace_back();
        // The array may have moved; Resolve reads it through these.
        detail::registrySlots = registry.slots.data();
        detail::registrySize = static_cast<std::uint32_t>(registry.slots.size());
    } else {
        slot = registry.free.back();
        registry.free.pop_back();
    }
    registry.slots[slot].object = this;
    id_ = {slot, registry.slots[slot].generation};
}

EngineObject::~EngineObject() { ReleaseId(); }

void EngineObject::ReleaseId() {
    if (Resolve(id_) != this) return;
    Registry& registry = TheRegistry();
    detail::RegistrySlot& slot = registry.slots[id_.slot];
    slot.object = nullptr;
    // A generation that came round again would let a stale id name the slot's next object: a slot
    // whose generations are used up is retired instead, never to be taken again.
    if (slot.generation == std::numeric_limits<std::uint32_t>::max()) return;
    ++slot.generation;
    registry.free.push_back(id_.slot);
}

[[noreturn]] void detail::StaleHandle(const std::type_info& kind) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(kind.name(), nullptr, nullptr, &status),
                                                     std::free);
    const std::string line = std::string("Ref<") + (status == 0 && name ? name.get() : kind.name()) +
                             ">: used with no live object behind it (destroyed, or never set)";
    LogError(line);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::abort();
}
