#include "vehicle/Speedometer.h"

#include <cmath>

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"

namespace carpark {

void Speedometer::Start() {
    cp::GameObject* o = scene().Find("Speedometer");
    speedReading = o ? o->GetComponent<cp::Text>() : nullptr;
    if (!speedReading) log().ErrorOnce("Speedometer.label", "Speedometer: no text named 'Speedometer'");
    Speedtype = prefs().GetInt(keys::Speedmeasure);
    body_ = gameObject().GetComponent<cp::Rigidbody>();
}

void Speedometer::FixedUpdate() {
    Speedtype = prefs().GetInt(keys::Speedmeasure);
    if (Speedtype == 1) {
        SpeedMeasure = MPH;
        SpeedWrite = " mph";
    } else if (Speedtype == 0) {
        SpeedMeasure = KMH;
        SpeedWrite = " km/h";
    }
    if (!speedReading || !body_) return;
    // Along the road only: a car settling on its springs is standing still.
    const cp::Vec3 up = transform().up();
    const cp::Vec3 velocity = body_->velocity();
    const float v = (velocity - up * cp::Dot(velocity, up)).Length();
    speedReading->text = std::to_string(std::lround(v * SpeedMeasure)) + SpeedWrite;
}

}  // namespace carpark
