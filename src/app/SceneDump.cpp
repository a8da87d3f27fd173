/*
 * Writes a scene as indented text by walking the transform tree from the objects without a parent,
 * each object before its children. One canvas frame, worked out from the engine's screen, serves
 * the whole walk, so that the rectangles share the same pixels. The density goes along only for
 * the sizes in millimetres.
 */
#include "app/SceneDump.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/CanvasFrame.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace carpark {

std::string ReadableTypeName(const std::type_info& t) {
    int status = 0;
    // The demangler returns a buffer from malloc, hence free as the deleter. When it fails, the
    // raw name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(t.name());
}

namespace {

/// ` rect=X,Y,W,H` (pixels, origin top left) of a shown UI element, and ` mm=W,H` with a density.
void DumpRect(std::ostringstream& out, const cp::GameObject& o, const cp::CanvasFrame& frame, float dpi) {
    auto* rt = o.GetComponent<cp::RectTransform>();
    if (!rt) return;
    bool shown = false;
    // One shown graphic is enough; an element with a transform but no shown graphic gets no
    // rectangle.
    for (const auto& c : o.components())
        if (auto* g = dynamic_cast<const cp::Graphic*>(c.get()); g && g->shown()) shown = true;
    if (!shown) return;
    const cp::Rect px = frame.ToPixels(rt->WorldRect(frame));
    out << " rect=" << std::lround(px.x) << "," << std::lround(px.y) << "," << std::lround(px.w) << "," << std::lround(px.h);
    if (dpi > 0) {
        char mm[64];
        // Pixels divided by pixels per inch are inches, and an inch is 25.4 mm: 160 pixels at 320
        // dpi give 12.7.
        std::snprintf(mm, sizeof mm, " mm=%.1f,%.1f", static_cast<double>(px.w / dpi * 25.4f),
                      static_cast<double>(px.h / dpi * 25.4f));
        out << mm;
    }
}

void DumpObject(std::ostringstream& out, const cp::GameObject& o, int depth, const cp::CanvasFrame& frame, float dpi) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << o.name() << " [" << o.tag() << "] "
        << (o.activeSelf() ? "active" : "inactive");
    const char* sep = ": ";
    for (const auto& c : o.components()) {
        // A reference to the object itself, so that typeid names the derived component and not a
        // pointer type.
        const cp::Component& comp = *c;
        out << sep << ReadableTypeName(typeid(comp));
        if (!comp.enabled()) out << " (disabled)";
        sep = ", ";
    }
    if (o.activeInHierarchy()) DumpRect(out, o, frame, dpi);
    out << "\n";
    for (const cp::Transform* child : o.transform().children()) DumpObject(out, child->gameObject(), depth + 1, frame, dpi);
}

}  // namespace

std::string DumpScene(const cp::Scene& scene) {
    std::ostringstream out;
    out << "scene " << scene.buildIndex() << " " << scene.name() << "\n";
    const cp::Screen& screen = scene.engine().screen();
    const cp::CanvasFrame frame = cp::CanvasFrame::Of(screen);
    for (const auto& o : scene.objects())
        if (!o->destroyed() && !o->transform().parent()) DumpObject(out, *o, 0, frame, screen.dpi);
    return out.str();
}

}  // namespace carpark
