/*
 * Toggles the animator on its own object at each press of the key: state 1 becomes 2, and any
 * other state becomes 1.
 */
#include "menu/OpenElement.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Animator.h"

namespace carpark {

void OpenElement::Start() { Opening = gameObject().GetComponent<cp::Animator>(); }

void OpenElement::Update() {
    if (!Opening || !input().GetKeyDown(keyboard)) return;
    Opening->SetInteger("EtatAnim", Opening->GetInteger("EtatAnim") == 1 ? 2 : 1);
}

}  // namespace carpark
