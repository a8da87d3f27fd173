/*
 * Compares the 3D plate with the stored text every frame and writes only on a difference, so a
 * newly stored plate appears without a restart.
 */
#include "menu/CustomPlate.h"

#include "core/Keys.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/TextMesh.h"

namespace carpark {

void CustomPlate::Update() {
    if (!PlateNo) return;
    const std::string& plate = prefs().GetString(keys::CustomPlate);
    if (plate.empty()) {
        if (PlateNo->text != kDefaultPlate) PlateNo->text = std::string(kDefaultPlate);
    } else if (PlateNo->text != plate) {
        PlateNo->text = plate;
    }
}

}  // namespace carpark
