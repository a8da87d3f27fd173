#pragma once
#include <string>
#include <typeinfo>

namespace cp {
class Scene;
}

namespace carpark {

/// A readable C++ type name ("carpark::Settings", "cp::Image").
std::string ReadableTypeName(const std::type_info& t);

/// The object tree of a scene, one object a line, children indented by two spaces under their
/// parent: `name [tag] active|inactive: Component, Component`, and for a shown UI element its
/// place on the screen, ` rect=X,Y,W,H` in pixels from the top left, with ` mm=W,H` when the
/// screen's density is known. Starts with a `scene N Name` line.
std::string DumpScene(const cp::Scene& scene);

}  // namespace carpark
