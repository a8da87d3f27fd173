#pragma once
// Every key of the player-state store, with its exact name and its one type. This table is the
// game's persisted format: names and types never change.
//
// Code reads `prefs.GetInt(keys::Coins)`; families are arrays built once (`keys::Fuelammount[n - 1]`
// is "Fuelammount<n>"), so no key name is ever built at run time.
#include <array>

#include "platform/prefs/Prefs.h"

namespace carpark::keys {

inline constexpr int kKeyCount = 110;
inline constexpr int kFamilyKeyCount = 62;

/// The registry the store is made with; a key's slot is its index here.
inline constexpr std::array<cp::KeyDef, kKeyCount> kRegistry = {{
    {"Coins", cp::PrefType::Int},
    {"Character", cp::PrefType::Int},
    {"SelS", cp::PrefType::Int},
    {"Car", cp::PrefType::Int},
    {"Fref", cp::PrefType::Int},
    {"CustomPlate", cp::PrefType::Text},
    {"Level", cp::PrefType::Int},
    {"Joyride", cp::PrefType::Int},
    {"BigCityCheckpoint", cp::PrefType::Int},
    {"Instructions", cp::PrefType::Int},
    {"Parktimes", cp::PrefType::Int},
    {"CurrXP", cp::PrefType::Int},
    {"CurrXPbar", cp::PrefType::Float},
    {"TotalXP", cp::PrefType::Int},
    {"TotalXPbar", cp::PrefType::Float},
    {"PLevel", cp::PrefType::Int},
    {"Song", cp::PrefType::Int},
    {"Vibration", cp::PrefType::Int},
    {"Qlevel", cp::PrefType::Int},
    {"Steeringmode", cp::PrefType::Int},
    {"Speedmeasure", cp::PrefType::Int},
    {"IgGet", cp::PrefType::Int},
    {"RateGet", cp::PrefType::Int},
    {"Ad3500", cp::PrefType::Int},
    {"RewAD", cp::PrefType::Int},
    {"Rad", cp::PrefType::Float},
    {"RadDone", cp::PrefType::Int},
    {"AskEnjoy", cp::PrefType::Int},
    {"Enjoy", cp::PrefType::Int},
    {"Parkleft", cp::PrefType::Int},
    {"NextP", cp::PrefType::Int},
    {"Tleft", cp::PrefType::Int},
    {"Lost", cp::PrefType::Int},
    {"Next", cp::PrefType::Int},
    {"Health", cp::PrefType::Float},
    {"CurrF", cp::PrefType::Float},
    {"Refill", cp::PrefType::Int},
    {"Acc", cp::PrefType::Int},
    {"Drivesel", cp::PrefType::Int},
    {"Touch", cp::PrefType::Int},
    {"Ingametime", cp::PrefType::Float},
    {"C2buy", cp::PrefType::Int},
    {"C3buy", cp::PrefType::Int},
    {"C4buy", cp::PrefType::Int},
    {"C5buy", cp::PrefType::Int},
    {"C6buy", cp::PrefType::Int},
    {"C7buy", cp::PrefType::Int},
    {"C8buy", cp::PrefType::Int},
    {"C9buy", cp::PrefType::Int},
    {"C10buy", cp::PrefType::Int},
    {"C11buy", cp::PrefType::Int},
    {"C12buy", cp::PrefType::Int},
    {"C13buy", cp::PrefType::Int},
    {"NewC1", cp::PrefType::Int},
    {"NewC2", cp::PrefType::Int},
    {"NewC3", cp::PrefType::Int},
    {"NewC4", cp::PrefType::Int},
    {"NewC5", cp::PrefType::Int},
    {"NewC6", cp::PrefType::Int},
    {"NewC7", cp::PrefType::Int},
    {"NewC8", cp::PrefType::Int},
    {"NewC9", cp::PrefType::Int},
    {"NewC10", cp::PrefType::Int},
    {"NewC11", cp::PrefType::Int},
    {"NewC12", cp::PrefType::Int},
    {"NewC13", cp::PrefType::Int},
    {"Fuelammount1", cp::PrefType::Float},
    {"Fuelammount2", cp::PrefType::Float},
    {"Fuelammount3", cp::PrefType::Float},
    {"Fuelammount4", cp::PrefType::Float},
    {"Fuelammount5", cp::PrefType::Float},
    {"Fuelammount6", cp::PrefType::Float},
    {"Fuelammount7", cp::PrefType::Float},
    {"Fuelammount8", cp::PrefType::Float},
    {"Fuelammount9", cp::PrefType::Float},
    {"Fuelammount10", cp::PrefType::Float},
    {"Fuelammount11", cp::PrefType::Float},
    {"Fuelammount12", cp::PrefType::Float},
    {"Fuelammount13", cp::PrefType::Float},
    {"L1Stars", cp::PrefType::Int},
    {"L2Stars", cp::PrefType::Int},
    {"L3Stars", cp::PrefType::Int},
    {"L4Stars", cp::PrefType::Int},
    {"L5Stars", cp::PrefType::Int},
    {"L6Stars", cp::PrefType::Int},
    {"L7Stars", cp::PrefType::Int},
    {"L8Stars", cp::PrefType::Int},
    {"L9Stars", cp::PrefType::Int},
    {"L10Stars", cp::PrefType::Int},
    {"L11Stars", cp::PrefType::Int},
    {"L12Stars", cp::PrefType::Int},
    {"L13Stars", cp::PrefType::Int},
    {"L14Stars", cp::PrefType::Int},
    {"L15Stars", cp::PrefType::Int},
    {"L16Stars", cp::PrefType::Int},
    {"Goal1", cp::PrefType::Int},
    {"Goal2", cp::PrefType::Int},
    {"Goal3", cp::PrefType::Int},
    {"Goal4", cp::PrefType::Int},
    {"Goal5", cp::PrefType::Int},
    {"Goal6", cp::PrefType::Int},
    {"Goal7", cp::PrefType::Int},
    {"Goal8", cp::PrefType::Int},
    // Options the player sets in the settings page, beyond the original table.
    {"Sensors", cp::PrefType::Int},
    {"MusicVolume", cp::PrefType::Float},
    {"EffectsVolume", cp::PrefType::Float},
    // Views of the car's camera, beyond the original table.
    {"CameraView", cp::PrefType::Int},
    {"RearView", cp::PrefType::Int},
    {"TopView", cp::PrefType::Int},
    // Where the player put the driving controls.
    {"ControlLayout", cp::PrefType::Text},
}};

inline constexpr cp::IntKey Coins{0, "Coins"};
inline constexpr cp::IntKey Character{1, "Character"};
inline constexpr cp::IntKey SelS{2, "SelS"};
inline constexpr cp::IntKey Car{3, "Car"};
inline constexpr cp::IntKey Fref{4, "Fref"};
inline constexpr cp::TextKey CustomPlate{5, "CustomPlate"};
inline constexpr cp::IntKey Level{6, "Level"};
inline constexpr cp::IntKey Joyride{7, "Joyride"};
inline constexpr cp::IntKey BigCityCheckpoint{8, "BigCityCheckpoint"};
inline constexpr cp::IntKey Instructions{9, "Instructions"};
inline constexpr cp::IntKey Parktimes{10, "Parktimes"};
inline constexpr cp::IntKey CurrXP{11, "CurrXP"};
inline constexpr cp::FloatKey CurrXPbar{12, "CurrXPbar"};
inline constexpr cp::IntKey TotalXP{13, "TotalXP"};
inline constexpr cp::FloatKey TotalXPbar{14, "TotalXPbar"};
inline constexpr cp::IntKey PLevel{15, "PLevel"};
inline constexpr cp::IntKey Song{16, "Song"};
inline constexpr cp::IntKey Vibration{17, "Vibration"};
inline constexpr cp::IntKey Qlevel{18, "Qlevel"};
inline constexpr cp::IntKey Steeringmode{19, "Steeringmode"};
inline constexpr cp::IntKey Speedmeasure{20, "Speedmeasure"};
inline constexpr cp::IntKey IgGet{21, "IgGet"};
inline constexpr cp::IntKey RateGet{22, "RateGet"};
inline constexpr cp::IntKey Ad3500{23, "Ad3500"};
inline constexpr cp::IntKey RewAD{24, "RewAD"};
inline constexpr cp::FloatKey Rad{25, "Rad"};
inline constexpr cp::IntKey RadDone{26, "RadDone"};
inline constexpr cp::IntKey AskEnjoy{27, "AskEnjoy"};
inline constexpr cp::IntKey Enjoy{28, "Enjoy"};
inline constexpr cp::IntKey Parkleft{29, "Parkleft"};
inline constexpr cp::IntKey NextP{30, "NextP"};
inline constexpr cp::IntKey Tleft{31, "Tleft"};
inline constexpr cp::IntKey Lost{32, "Lost"};
inline constexpr cp::IntKey Next{33, "Next"};
inline constexpr cp::FloatKey Health{34, "Health"};
inline constexpr cp::FloatKey CurrF{35, "CurrF"};
inline constexpr cp::IntKey Refill{36, "Refill"};
inline constexpr cp::IntKey Acc{37, "Acc"};
inline constexpr cp::IntKey Drivesel{38, "Drivesel"};
inline constexpr cp::IntKey Touch{39, "Touch"};
inline constexpr cp::FloatKey Ingametime{40, "Ingametime"};

// ---- options beyond the original table ----
/// Parking sensors: 0 on (the first-run choice), 1 off, as "Vibration" is.
inline constexpr cp::IntKey Sensors{103, "Sensors"};
/// Music and effects loudness 0..1; never written reads as 1 (read with `kFullVolume`).
inline constexpr cp::FloatKey MusicVolume{104, "MusicVolume"};
inline constexpr cp::FloatKey EffectsVolume{105, "EffectsVolume"};
inline constexpr float kFullVolume = 1.0f;
// ---- camera views, beyond the original table ----
/// The view picked on the camera button: 0 chase (the first-run choice), 1 high chase, 2 from above.
inline constexpr cp::IntKey CameraView{106, "CameraView"};
/// The rear view while reversing: 0 on (the first-run choice), 1 off, as "Vibration" is.
inline constexpr cp::IntKey RearView{107, "RearView"};
/// The view from above: 0 turns with the car (the first-run choice), 1 keeps north up.
inline constexpr cp::IntKey TopView{108, "TopView"};
/// The driving controls as the layout editor left them: "id x y scale cornerX cornerY" for each
/// moved control, parted by ';' (see ControlLayout); empty: the first-run layout.
inline constexpr cp::TextKey ControlLayout{109, "ControlLayout"};

/// "C2buy" … "C13buy": CBuy[i] is the buy key of carousel index i + 1 (index 0 = "C2buy").
inline constexpr std::array<cp::IntKey, 12> CBuy = {{
    cp::IntKey{41, "C2buy"},
    cp::IntKey{42, "C3buy"},
    cp::IntKey{43, "C4buy"},
    cp::IntKey{44, "C5buy"},
    cp::IntKey{45, "C6buy"},
    cp::IntKey{46, "C7buy"},
    cp::IntKey{47, "C8buy"},
    cp::IntKey{48, "C9buy"},
    cp::IntKey{49, "C10buy"},
    cp::IntKey{50, "C11buy"},
    cp::IntKey{51, "C12buy"},
    cp::IntKey{52, "C13buy"},
}};
/// "NewC1" … "NewC13": NewC[n - 1] is the first-fill flag of fuel number n.
inline constexpr std::array<cp::IntKey, 13> NewC = {{
    cp::IntKey{53, "NewC1"},
    cp::IntKey{54, "NewC2"},
    cp::IntKey{55, "NewC3"},
    cp::IntKey{56, "NewC4"},
    cp::IntKey{57, "NewC5"},
    cp::IntKey{58, "NewC6"},
    cp::IntKey{59, "NewC7"},
    cp::IntKey{60, "NewC8"},
    cp::IntKey{61, "NewC9"},
    cp::IntKey{62, "NewC10"},
    cp::IntKey{63, "NewC11"},
    cp::IntKey{64, "NewC12"},
    cp::IntKey{65, "NewC13"},
}};
/// "Fuelammount1" … "Fuelammount13": Fuelammount[n - 1] is the tank of fuel number n.
inline constexpr std::array<cp::FloatKey, 13> Fuelammount = {{
    cp::FloatKey{66, "Fuelammount1"},
    cp::FloatKey{67, "Fuelammount2"},
    cp::FloatKey{68, "Fuelammount3"},
    cp::FloatKey{69, "Fuelammount4"},
    cp::FloatKey{70, "Fuelammount5"},
    cp::FloatKey{71, "Fuelammount6"},
    cp::FloatKey{72, "Fuelammount7"},
    cp::FloatKey{73, "Fuelammount8"},
    cp::FloatKey{74, "Fuelammount9"},
    cp::FloatKey{75, "Fuelammount10"},
    cp::FloatKey{76, "Fuelammount11"},
    cp::FloatKey{77, "Fuelammount12"},
    cp::FloatKey{78, "Fuelammount13"},
}};
/// "L1Stars" … "L16Stars": LStars[k - 1] is "L<k>Stars".
inline constexpr std::array<cp::IntKey, 16> LStars = {{
    cp::IntKey{79, "L1Stars"},
    cp::IntKey{80, "L2Stars"},
    cp::IntKey{81, "L3Stars"},
    cp::IntKey{82, "L4Stars"},
    cp::IntKey{83, "L5Stars"},
    cp::IntKey{84, "L6Stars"},
    cp::IntKey{85, "L7Stars"},
    cp::IntKey{86, "L8Stars"},
    cp::IntKey{87, "L9Stars"},
    cp::IntKey{88, "L10Stars"},
    cp::IntKey{89, "L11Stars"},
    cp::IntKey{90, "L12Stars"},
    cp::IntKey{91, "L13Stars"},
    cp::IntKey{92, "L14Stars"},
    cp::IntKey{93, "L15Stars"},
    cp::IntKey{94, "L16Stars"},
}};
/// "Goal1" … "Goal8": Goal[g - 1] is the flag of goal g.
inline constexpr std::array<cp::IntKey, 8> Goal = {{
    cp::IntKey{95, "Goal1"},
    cp::IntKey{96, "Goal2"},
    cp::IntKey{97, "Goal3"},
    cp::IntKey{98, "Goal4"},
    cp::IntKey{99, "Goal5"},
    cp::IntKey{100, "Goal6"},
    cp::IntKey{101, "Goal7"},
    cp::IntKey{102, "Goal8"},
}};

}  // namespace carpark::keys
