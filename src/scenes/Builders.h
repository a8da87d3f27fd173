#pragma once
// One builder per scene. Builders make objects and wire references; components do the rest
// when the scene starts.

namespace cp {
class Scene;
}

namespace carpark {

void BuildMenuScene(cp::Scene& scene);
void BuildCarParkScene(cp::Scene& scene);
void BuildLotScene(cp::Scene& scene);
void BuildCityScene(cp::Scene& scene);
void BuildJoyrideParkScene(cp::Scene& scene);
void BuildJoyrideCityScene(cp::Scene& scene);
void BuildJoyrideGroundScene(cp::Scene& scene);
void BuildTestGroundScene(cp::Scene& scene);

}  // namespace carpark
