#include "platform/render/Render.h"

#include "platform/engine/Scene.h"

namespace cp {

Camera* MainCamera(Scene& scene) {
    Camera* best = nullptr;
    for (auto& o : scene.objects()) {
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        for (auto& c : o->components()) {
            auto* cam = dynamic_cast<Camera*>(c.get());
            if (cam && cam->enabled() && (!best || cam->depth > best->depth)) best = cam;
        }
    }
    return best;
}

}  // namespace cp
