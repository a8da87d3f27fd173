#pragma once
// The stage 1 car park: StageOne with its 36 bay objects P1..P36 and the tutorial overlay.
#include <set>
#include <string>

#include "PlayFixture.h"
#include "play/B1.h"
#include "play/B2.h"
#include "play/B3.h"
#include "play/B4.h"
#include "play/Parkingspot.h"
#include "play/StageOne.h"

namespace carpark::test {

struct CarPark {
    StageOne* stage = nullptr;
    cp::GameObject* bays[37] = {};  // 1-based
    Parkingspot* spots[37] = {};    // set when built with real bays
    cp::GameObject* tutorial = nullptr;

    std::set<int> Visible() const {
        std::set<int> out;
        for (int n = 1; n <= 36; ++n)
            if (bays[n]->activeSelf()) out.insert(n);
        return out;
    }
    /// Covers all four corners of bay n, as the car's trigger reports would.
    void Cover(int n) {
        Parkingspot* p = spots[n];
        p->b1->ParkOk = p->b2->ParkOk = p->b3->ParkOk = p->b4->ParkOk = 1;
    }
};

/// `realBays`: every bay object gets a Parkingspot with four corner sensors.
inline CarPark BuildCarPark(cp::Scene& s, bool realBays = false) {
    CarPark c;
    c.stage = &s.CreateObject("Stage").AddComponent<StageOne>();
    for (int n = 1; n <= 36; ++n) {
        auto& bay = s.CreateObject("P" + std::to_string(n));
        c.bays[n] = &bay;
        if (!realBays) continue;
        auto& p = bay.AddComponent<Parkingspot>();
        p.b1 = &s.CreateObject("b1", &bay).AddComponent<B1>();
        p.b2 = &s.CreateObject("b2", &bay).AddComponent<B2>();
        p.b3 = &s.CreateObject("b3", &bay).AddComponent<B3>();
        p.b4 = &s.CreateObject("b4", &bay).AddComponent<B4>();
        c.spots[n] = &p;
    }
    StageOne& st = *c.stage;
    cp::GameObject** fields[36] = {&st.P1,  &st.P2,  &st.P3,  &st.P4,  &st.P5,  &st.P6,  &st.P7,  &st.P8,  &st.P9,
                                   &st.P10, &st.P11, &st.P12, &st.P13, &st.P14, &st.P15, &st.P16, &st.P17, &st.P18,
                                   &st.P19, &st.P20, &st.P21, &st.P22, &st.P23, &st.P24, &st.P25, &st.P26, &st.P27,
                                   &st.P28, &st.P29, &st.P30, &st.P31, &st.P32, &st.P33, &st.P34, &st.P35, &st.P36};
    for (int n = 1; n <= 36; ++n) *fields[n - 1] = c.bays[n];
    c.tutorial = st.Tutorial = &s.CreateObject("TutorialOverlay");
    return c;
}

}  // namespace carpark::test
