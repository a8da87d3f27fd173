/*
 * Enables every non-null light in Hazards when an object tagged Player hits this one; nothing here
 * switches them off again.
 */
#include "vehicle/PropVehicleCollision.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"

namespace carpark {

void PropVehicleCollision::OnCollisionEnter(const cp::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
    for (cp::Light* l : Hazards)
        if (l) l->SetEnabled(true);
}

}  // namespace carpark
