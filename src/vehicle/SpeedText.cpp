#include "vehicle/SpeedText.h"

#include <charconv>

#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"
#include "vehicle/CarController.h"

namespace carpark {

void SpeedText::Start() { speed = gameObject().GetComponent<cp::Text>(); }

void SpeedText::Update() {
    if (!speed || !CarC) return;
    char buf[32];
    // Shortest text that reads back as the same float.
    auto res = std::to_chars(buf, buf + sizeof buf, CarC->CurrentSpeed());
    speed->text.assign(buf, res.ptr);
}

}  // namespace carpark
