/*
 * Turns the body's velocity into a rounded figure with a unit and puts it in the scene's speed
 * label. Start finds the label and the body; FixedUpdate reads the unit setting afresh each step,
 * so a change shows while driving.
 */
#include "vehicle/Speedometer.h"

#include <cmath>

#include "core/Keys.h"
#include "core/UiGroups.h"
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
    // A setting other than 0 or 1 leaves the previous factor and unit in place.
    if (Speedtype == 1) {
        SpeedMeasure = MPH;
        if (SpeedWrite != " mph") SpeedWrite = " mph";
    } else if (Speedtype == 0) {
        SpeedMeasure = KMH;
        if (SpeedWrite != " km/h") SpeedWrite = " km/h";
    }
    if (!speedReading || !body_) return;
    // Along the road only: a car settling on its springs is standing still.
    const cp::Vec3 up = transform().up();
    const cp::Vec3 velocity = body_->velocity();
    // Taking out the part along the car's up axis turns (3, 1, 4) on level ground into (3, 0, 4),
    // length 5, shown as 30 km/h.
    const float v = (velocity - up * cp::Dot(velocity, up)).Length();
    // The words are made again only when the figure or the unit changes.
    const long figure = std::lround(v * SpeedMeasure);
    if (shown_.empty() || figure != shownFigure_ || SpeedWrite != shownUnit_) {
        shownFigure_ = figure;
        shownUnit_ = SpeedWrite;
        shown_ = std::to_string(figure) + SpeedWrite;
    }
    ui::SetText(speedReading, shown_);
}

}  // namespace carpark
