/*
 * Finds the drawing camera in one pass over the scene's registered cameras.
 */
#include "platform/render/Render.h"

#include "platform/engine/Scene.h"

namespace cp {

Camera* MainCamera(Scene& scene) {
    Camera* best = nullptr;
    for (Camera* cam : scene.Registered<Camera>()) {
        const GameObject& o = cam->gameObject();
        if (!o.activeInHierarchy() || o.destroyed() || !cam->enabled()) continue;
        // Strictly greater, so with depths 0, 1, 1 the second camera stays.
        if (!best || cam->depth > best->depth) best = cam;
    }
    // Null when every camera was skipped.
    return best;
}

}  // namespace cp
