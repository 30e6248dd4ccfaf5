// The ordered registry of back ends. Registrations are static objects in the back ends' own files,
// so the list lives in a function-local static that exists before the first of them registers;
// it holds only pointers to those static objects, so nothing of a run lives in it.
#include "platform/core/layer/Backend.h"

#include "platform/core/layer/Log.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

std::vector<const BackendRegistration*>& Registry()
{
    static std::vector<const BackendRegistration*> registry;
    return registry;
}

}

BackendRegistration::BackendRegistration(const char* name_, int priority_, Available available_, Factory factory_)
    : name(name_)
    , priority(priority_)
    , available(available_)
    , factory(factory_)
{
    auto& registry = Registry();
    const auto position = std::find_if(registry.begin(), registry.end(), [&](const BackendRegistration* other) {
        return other->priority < priority || (other->priority == priority && std::strcmp(other->name, name) > 0);
    });
    registry.insert(position, this);
}

CreatedBackend CreateBackend(const std::string& name, const Options& options)
{
    for (const BackendRegistration* registration : Registry()) {
        if (!name.empty() && name != registration->name)
            continue;
        if (!registration->available()) {
            if (!name.empty()) {
                Log("Backend: %s is not available here", name.c_str());
                return {};
            }
            continue;
        }
        // The factory is the one start of the back end; when it fails the choice moves on.
        if (std::unique_ptr<Backend> backend = registration->factory(options))
            return CreatedBackend { std::move(backend), registration->name };
        if (!name.empty())
            return {};
    }
    if (name.empty())
        Log("Backend: no back end is available");
    else
        Log("Backend: no back end is called %s", name.c_str());
    return {};
}

}
