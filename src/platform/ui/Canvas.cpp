/*
 * Walks from an object up through its parents, itself included, and stops at the first disabled
 * canvas found.
 */
#include "platform/ui/Canvas.h"

#include "platform/engine/GameObject.h"

namespace cp {

bool UnderDisabledCanvas(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && !cv->enabled()) return true;
    return false;
}

}  // namespace cp
