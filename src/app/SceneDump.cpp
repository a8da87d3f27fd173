#include "app/SceneDump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace carpark {

std::string ReadableTypeName(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(t.name());
}

namespace {

void DumpObject(std::ostringstream& out, const cp::GameObject& o, int depth) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << o.name() << " [" << o.tag() << "] "
        << (o.activeSelf() ? "active" : "inactive");
    const char* sep = ": ";
    for (const auto& c : o.components()) {
        const cp::Component& comp = *c;
        out << sep << ReadableTypeName(typeid(comp));
        if (!comp.enabled()) out << " (disabled)";
        sep = ", ";
    }
    out << "\n";
    for (const cp::Transform* child : o.transform().children()) DumpObject(out, child->gameObject(), depth + 1);
}

}  // namespace

std::string DumpScene(const cp::Scene& scene) {
    std::ostringstream out;
    out << "scene " << scene.buildIndex() << " " << scene.name() << "\n";
    for (const auto& o : scene.objects())
        if (!o->destroyed() && !o->transform().parent()) DumpObject(out, *o, 0);
    return out.str();
}

}  // namespace carpark
