// The career, stage and joyride pages: a button a level, with its stars and padlock.
#include "camera/CinematicCamRotate.h"
#include "core/CarTable.h"
#include "core/Keys.h"
#include "core/SoundHolders.h"
#include "core/UiNames.h"
#include "menu/AdRewardManager.h"
#include "menu/Audio_Background.h"
#include "menu/CarMarkers.h"
#include "menu/CarSelection.h"
#include "menu/CarStats.h"
#include "menu/CoinsCount.h"
#include "menu/CustomPlate.h"
#include "menu/Goals.h"
#include "menu/LeaderboardPanel.h"
#include "menu/LevelLocks.h"
#include "menu/LevelStars.h"
#include "menu/PlayNext.h"
#include "menu/PlayerLevel.h"
#include "menu/Settings.h"
#include "menu/VolumeSlider.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "play/ParkingTimes.h"
#include "play/PlayedGameTime.h"
#include "scenes/Builders.h"
#include "scenes/CarLook.h"
#include "scenes/LayoutEditorPage.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuStage.h"
#include "scenes/Palette.h"
#include "scenes/SceneKit.h"
#include "scenes/SceneList.h"
#include "scenes/UiKit.h"
#include "vehicle/LayoutEditor.h"
#include "vehicle/TouchTrigger.h"

namespace carpark::menukit {

namespace {

/// A button whose image a script switches: its label follows the image.
cp::Button& MakeSwitchedButton(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const uikit::Placement& at,
                               const std::string& label, std::function<void()> onClick, cp::Color color,
                               const std::string& icon = "panel") {
    // The button is made without a caption because the label has to be a separate text tied to the
    // image; otherwise disabling the image would leave the words on the page.
    auto& b = MakeButton(scene, parent, name, at, "", std::move(onClick), color, icon);
    if (!label.empty()) {
        // The label covers the whole button, and its size is computed from the text and the
        // button's size, so a longer caption gets a fitting font.
        auto& text = MakeText(scene, b.gameObject(), name + "Label", {{0, 0}, at.size}, label,
                              uikit::FittingFontSize(label, at.size));
        if (cp::Image* img = ImageOf(b)) uikit::FollowImage(text, *img);
    }
    return b;
}

}  // namespace

/// The padlock of a level button, which LevelLocks shows (and dims the button) while it is locked.
void AddLock(cp::Scene& scene, LevelLocks& locks, cp::Button& b, int stage, int levelOfStage) {
    const std::string& name = b.gameObject().name();
    // On a button 300 wide the padlock ends at 286, leaving a margin of 14 on the right as at the
    // top.
    auto& lock = MakeImage(scene, b.gameObject(), name + "Lock", {{226, 14}, {60, 60}}, cp::Color::White(), "lock");
    lock.raycastTarget = false;
    lock.SetEnabled(false);
    // Finds the caption by name, so it depends on the label being called the button's name plus
    // "Label". If none is found the entry stores null and the padlock is still registered.
    cp::Transform* label = b.transform().Find(name + "Label");
    locks.levels.push_back(
        {stage, levelOfStage, ImageOf(b), label ? label->gameObject().GetComponent<cp::Text>() : nullptr, &lock});
}

/// Three star images under a level button.
std::array<cp::Image*, 3> MakeStars(cp::Scene& scene, cp::GameObject& button, const std::string& prefix) {
    // The stars start at 20, 70 and 120, each 44 wide, so 6 apart. They are returned switched off,
    // left to right; the caller files them with the page's star component.
    std::array<cp::Image*, 3> out{};
    for (int k = 0; k < 3; ++k) {
        auto& star = MakeImage(scene, button, prefix + "Star" + std::to_string(k + 1),
                               {{20.0f + 50.0f * static_cast<float>(k), 100}, {44, 44}}, kStar, "star");
        star.raycastTarget = false;
        star.SetEnabled(false);
        out[static_cast<size_t>(k)] = &star;
    }
    return out;
}

// The page orders 13 to 17 stay below the top bar at 30, so the coins remain visible over each of
// these pages. Each page's canvas also goes into a Settings list, through which Settings can show
// or hide it.
void BuildLevelPages(cp::Scene& scene, Settings& s) {
    auto& career = MakePage(scene, "CareerCanvas", 13, "CAREER");
    AddTo(s.Career, career);
    const char* stageLabels[3] = {"STAGE 1  -  CAR PARK", "STAGE 2  -  PARKING LOT", "STAGE 3  -  CITY"};
    // Index i ties together the label, the call and the button's name, so the two arrays must keep
    // the same order.
    std::function<void()> stageCalls[3] = {[&s] { s.OpenStage1(); }, [&s] { s.OpenStage2(); }, [&s] { s.OpenStage3(); }};
    for (int i = 0; i < 3; ++i)
        MakeButton(scene, career, "Stage" + std::to_string(i + 1) + "Button",
                   Pin(uikit::kCentre, {560, 290.0f + 176.0f * static_cast<float>(i), 800, 140}), stageLabels[i],
                   stageCalls[i], kAccent);
    // Career and joyride go back to the main menu and carry the home icon; the stage pages go back
    // to career and carry an arrow.
    MakeButton(
        scene, career, names::CareerBackButton, kBackButton, "", [&s] { s.BackToMenu(); }, kAccent, "home");

    // Stage 1: nine levels.
    auto& stage1 = MakePage(scene, "Stage1Canvas", 14, "STAGE 1");
    AddTo(s.Stage1, stage1);
    auto& stars1 = stage1.AddComponent<LevelStars>();
    auto& locks1 = stage1.AddComponent<LevelLocks>();
    // One method a level, taken as s1[n - 1]; the entries must stay in level order or a button
    // would pick another level than its number says.
    std::function<void()> s1[9] = {[&s] { s.S1L1(); }, [&s] { s.S1L2(); }, [&s] { s.S1L3(); },
                                   [&s] { s.S1L4(); }, [&s] { s.S1L5(); }, [&s] { s.S1L6(); },
                                   [&s] { s.S1L7(); }, [&s] { s.S1L8(); }, [&s] { s.S1L9(); }};
    for (int n = 1; n <= 9; ++n) {
        // Five buttons a row: level 5 gives column 4 of row 0, level 6 gives column 0 of row 1.
        // The second row ends at 636, just above the info text at 660.
        const int col = (n - 1) % 5, rowIdx = (n - 1) / 5;
        const std::string name = "S1L" + std::to_string(n);
        auto& b = MakeButton(scene, stage1, name + "Button",
                             Pin(uikit::kCentre, {120.0f + 336.0f * static_cast<float>(col),
                                                  280.0f + 196.0f * static_cast<float>(rowIdx), 300, 160}),
                             std::to_string(n), s1[n - 1], kCardColor);
        auto st = MakeStars(scene, b.gameObject(), name);
        // Stars are numbered from 1 through the whole stage, three a level: level 1 fills 1 to 3,
        // level 2 fills 4 to 6 and level 9 fills 25 to 27.
        for (int k = 0; k < 3; ++k) stars1.Star(3 * n - 2 + k).push_back(st[static_cast<size_t>(k)]);
        AddLock(scene, locks1, b, 1, n);
    }
    MakeText(scene, stage1, "InfoText", Pin(uikit::kCentre, {160, 660, 1600, 80}), "PICK A LEVEL.", 36);
    // START loads the same scene whichever level was picked, so the level must already have been
    // chosen by one of the S1L calls.
    auto& start1 = MakeSwitchedButton(
        scene, stage1, "Stage1StartButton", Pin(uikit::kCentre, {760, 780, 400, 132}), "START",
        [&s] { s.LoadLevel(kCarParkScene); }, kGo);
    // Starts hidden. Settings holds the image, not the object, and the label follows the image, so
    // enabling the image brings back both.
    ImageOf(start1)->SetEnabled(false);
    s.StartButton.push_back(ImageOf(start1));
    MakeButton(
        scene, stage1, names::Stage1BackButton, kBackButton, "", [&s] { s.OpenCareer(); }, kAccent, "arrow-left");

    // Stage 2: one level.
    auto& stage2 = MakePage(scene, "Stage2Canvas", 15, "STAGE 2");
    AddTo(s.Stage2, stage2);
    auto& stars2 = stage2.AddComponent<LevelStars2>();
    auto& l21 = MakeButton(
        scene, stage2, "S2L1Button", Pin(uikit::kCentre, {810, 300, 300, 160}), "1", [&s] { s.S2L1(); }, kCardColor);
    auto st2 = MakeStars(scene, l21.gameObject(), "S2L1");
    AddLock(scene, stage2.AddComponent<LevelLocks>(), l21, 2, 1);
    // This component keeps one list for each star position, unlike the numbered Star(n) lists of
    // stage 1.
    stars2.S1.push_back(st2[0]);
    stars2.S2.push_back(st2[1]);
    stars2.S3.push_back(st2[2]);
    MakeText(scene, stage2, "InfoTextS2", Pin(uikit::kCentre, {160, 660, 1600, 80}), "PICK THE LEVEL.", 36);
    auto& start2 = MakeSwitchedButton(
        scene, stage2, "Stage2StartButton", Pin(uikit::kCentre, {760, 780, 400, 132}), "START",
        [&s] { s.LoadLevel(kLotScene); }, kGo);
    ImageOf(start2)->SetEnabled(false);
    s.StartButton2.push_back(ImageOf(start2));
    MakeButton(
        scene, stage2, names::Stage2BackButton, kBackButton, "", [&s] { s.OpenCareer(); }, kAccent, "arrow-left");

    // Stage 3: seven city routes.
    auto& stage3 = MakePage(scene, "Stage3Canvas", 16, "STAGE 3");
    AddTo(s.Stage3, stage3);
    auto& stars3 = stage3.AddComponent<LevelStars3>();
    auto& locks3 = stage3.AddComponent<LevelLocks>();
    // Taken as s3[k - 1], so the entries must stay in route order.
    std::function<void()> s3[7] = {[&s] { s.S3L1(); }, [&s] { s.S3L2(); }, [&s] { s.S3L3(); }, [&s] { s.S3L4(); },
                                   [&s] { s.S3L5(); }, [&s] { s.S3L6(); }, [&s] { s.S3L7(); }};
    for (int k = 1; k <= 7; ++k) {
        // Four buttons a row: route 4 gives column 3 of row 0, route 5 gives column 0 of row 1.
        const int col = (k - 1) % 4, rowIdx = (k - 1) / 4;
        const std::string name = "S3L" + std::to_string(k);
        auto& b = MakeButton(scene, stage3, name + "Button",
                             Pin(uikit::kCentre, {260.0f + 360.0f * static_cast<float>(col),
                                                  280.0f + 196.0f * static_cast<float>(rowIdx), 300, 160}),
                             std::to_string(k), s3[k - 1], kCardColor);
        AddLock(scene, locks3, b, 3, k);
        auto st = MakeStars(scene, b.gameObject(), name);
        // The list is flat, in route order with three stars a route: route 1 takes indices 0 to 2,
        // route 2 takes 3 to 5 and route 7 takes 18 to 20.
        for (auto* img : st) {
            // Stage 3 switches its stars by object.
            img->SetEnabled(true);
            // MakeStars leaves the image disabled. It is enabled above and the object deactivated
            // here, so activating the object is enough to show the star; with the image still off
            // it would stay invisible.
            img->gameObject().SetActive(false);
            stars3.Stars.push_back(&img->gameObject());
        }
    }
    MakeText(scene, stage3, "InfoTextBigC", Pin(uikit::kCentre, {160, 660, 1600, 80}), "PICK A ROUTE.", 36);
    // A plain button will do here: Settings gets the whole object, and deactivating that hides the
    // caption along with the image.
    auto& start3 = MakeButton(
        scene, stage3, "Stage3StartButton", Pin(uikit::kCentre, {760, 780, 400, 132}), "START",
        [&s] { s.LoadLevel(kCityScene); }, kGo);
    start3.gameObject().SetActive(false);
    s.StartButton3 = &start3.gameObject();
    MakeButton(
        scene, stage3, names::Stage3BackButton, kBackButton, "", [&s] { s.OpenCareer(); }, kAccent, "arrow-left");

    // Joyride: three free drives, each with its own play button.
    auto& joy = MakePage(scene, "JoyrideCanvas", 17, "JOYRIDE");
    AddTo(s.Joyride, joy);
    const char* joyLabels[3] = {"CAR PARK", "CITY", "PROVING GROUND"};
    std::function<void()> pick[3] = {[&s] { s.JoyrideSelect1(); }, [&s] { s.JoyrideSelect2(); },
                                     [&s] { s.JoyrideSelect3(); }};
    // Addresses of the three Settings fields, so the loop can store each play button in its own
    // field. The order must match the labels, the pick calls and the button names.
    cp::GameObject** plays[3] = {&s.JoyPlay, &s.JoyPlay2, &s.JoyPlay3};
    const char* playNames[3] = {"JoyPlayButton", "JoyPlay2Button", "JoyPlay3Button"};
    for (int i = 0; i < 3; ++i) {
        // The columns start at 210, 730 and 1250. Each is 460 wide with 60 between, so the row
        // runs to 1710 and is centred on 960.
        const float x = 210.0f + 520.0f * static_cast<float>(i);
        MakeButton(scene, joy, "Joyride" + std::to_string(i + 1) + "Button", Pin(uikit::kCentre, {x, 330, 460, 220}),
                   joyLabels[i], pick[i], kCardColor);
        // SceneOfJoyride counts from 1. The result is captured by value because this local is gone
        // by the time the button is pressed, whereas Settings is captured by reference.
        const int index = SceneOfJoyride(i + 1);
        // The offset of 80 centres a button 300 wide under the 460 of its choice: 80 + 300 + 80.
        auto& play = MakeButton(
            scene, joy, playNames[i], Pin(uikit::kCentre, {x + 80, 600, 300, 132}), "PLAY",
            [&s, index] { s.LoadLevel(index); }, kGo, "play");
        // Each play button starts hidden, so a drive has to be picked before it can be started.
        play.gameObject().SetActive(false);
        *plays[i] = &play.gameObject();
    }
    MakeButton(
        scene, joy, names::JoyrideBackButton, kBackButton, "", [&s] { s.BackToMenu(); }, kAccent, "home");
}

}  // namespace carpark::menukit
