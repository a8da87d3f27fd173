/*
 * Connects a component to its surroundings: services are reached through its object, that object's
 * scene and the scene's engine, and routines are handed to the scene along with the component. The
 * accessors and routine calls dereference object_ unchecked, so they need it set first, for
 * instance not in a constructor.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"

namespace cp {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }
Prefs& Component::prefs() const { return engine().prefs(); }
Time& Component::time() const { return engine().time(); }
Log& Component::log() const { return engine().log(); }
Input& Component::input() const { return engine().input(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

// The flag changes before the scene is told, so isActiveAndEnabled() already reflects it there.
// With no object yet, only the flag is kept.
void Component::ChangeEnabled(bool e) {
    enabled_ = e;
    if (!object_) return;
    if (e) object_->scene().OnComponentEnabled(*this);
    else object_->scene().OnComponentDisabled(*this);
}

void Component::StartRoutine(std::string_view name, Routine routine) {
    scene().StartRoutine(*this, name, std::move(routine));
}
void Component::StopRoutine(std::string_view name) { scene().StopRoutine(*this, name); }
void Component::StopAllRoutines() { scene().StopAllRoutines(*this); }
bool Component::IsRoutineRunning(std::string_view name) const { return scene().IsRoutineRunning(*this, name); }

}  // namespace cp
