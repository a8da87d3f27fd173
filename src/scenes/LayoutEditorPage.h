#pragma once
// The layout editor's screens in the main menu, opened from settings.
namespace cp {
class Scene;
}

namespace carpark {

class LayoutEditor;

/// The driving screen as a level shows it, the level's own buttons where the level puts them, and
/// the editor's tools over them; all hidden until `Open`.
LayoutEditor& BuildLayoutEditor(cp::Scene& scene);

}  // namespace carpark
