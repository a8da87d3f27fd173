/*
 * Spins its object by a small yaw step on every update.
 */
#include "camera/CinematicCamRotate.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace carpark {

// Scaling by frame time keeps the rate steady: 5 degrees/s over 0.02 s turns 0.1 degrees.
void CinematicCamRotate::Update() { transform().Rotate({0.0f, speed * time().deltaTime(), 0.0f}); }

}  // namespace carpark
