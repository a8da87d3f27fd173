#pragma once
// The speed label of the driving screen, in the unit chosen in the settings.
#include <string>

#include "platform/engine/Component.h"

namespace cp {
class Text;
class Rigidbody;
}  // namespace cp

namespace carpark {

class Speedometer : public cp::Component {
public:
    cp::Text* speedReading = nullptr;
    // The shown figures run a little above the physical ones on purpose.
    float KMH = 6.0f;  // m/s to the shown km/h figure
    float MPH = 3.7f;  // m/s to the shown mph figure
    float SpeedMeasure = 0.0f;
    int Speedtype = 0;
    std::string SpeedWrite;

    void Start() override;
    void FixedUpdate() override;

private:
    cp::Rigidbody* body_ = nullptr;  // the car's own body: dies with this component
    // The label's words, and the figure and unit they were made from.
    std::string shown_, shownUnit_;
    long shownFigure_ = 0;
};

}  // namespace carpark
