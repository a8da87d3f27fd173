// The garage on the real menu scene (carousel, figures, buying, refuelling, plate editor), and the
// small garage components on their own scenes.
#include <gtest/gtest.h>

#include <set>

#include "MenuFixture.h"
#include "core/CarTable.h"
#include "menu/CarMarkers.h"
#include "menu/CarSelection.h"
#include "menu/CarStats.h"
#include "menu/CoinsCount.h"
#include "menu/CustomPlate.h"
#include "menu/OpenElement.h"
#include "menu/SliderTextShow.h"
#include "menu/SliderTextShowText.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextMesh.h"

#include <filesystem>

namespace carpark::test {
namespace {

// Each test has a menu of its own through the base. Preferences that the garage's start should see
// are set before OpenGarage; tests that run a table of cases build a separate MenuFixture per case
// instead.
struct GarageTest : ::testing::Test, MenuFixture {
    CarSelection& Cs() { return Comp<CarSelection>(); }
    CarStats& Stats() { return Comp<CarStats>(); }
    void OpenGarage() {
        Open();
        ASSERT_TRUE(Press("GarageButton"));
    }
    /// Browses to a carousel index with the arrow buttons.
    void ShowCar(int index) {
        while (Cs().Index != index) ASSERT_TRUE(Press("GarageRightButton"));
        // Only the right arrow is used, relying on the carousel to wrap: going from index 4 to 0
        // takes nine presses. The frame afterwards lets the figures and buttons follow the new
        // index.
        Frames(1);
    }
    int EngineStartPlays(int n) {
        // A count of plays, unlike a playing flag, also shows a sound that was started twice.
        return Obj("EngineStart" + std::to_string(n)).GetComponent<cp::AudioSource>()->playCount();
    }
    bool PanelShown(const std::string& canvas) { return Obj(canvas).GetComponent<cp::Canvas>()->enabled(); }
};

TEST_F(GarageTest, StartFillsEveryTankOnceAndShowsTheSelectedCar) {
    // The arrays start at 0 and the fuel numbers at 1, so slot 4 is fuel number 5. The flag marks
    // that tank as filled already, which is why its 30 must survive while the other twelve go to
    // 100.
    prefs().SetInt(keys::NewC[4], 1);
    prefs().SetFloat(keys::Fuelammount[4], 30.0f);  // fuel number 5 was filled before: untouched
    prefs().SetInt(keys::Character, 3);
    // Left set on purpose: the zero expected below shows that opening the garage clears it without
    // a confirmation.
    prefs().SetInt(keys::SelS, 1);
    OpenGarage();
    for (int n = 1; n <= 13; ++n) {
        EXPECT_EQ(prefs().GetInt(keys::NewC[static_cast<size_t>(n - 1)]), 1) << n;
        EXPECT_FLOAT_EQ(prefs().GetFloat(keys::Fuelammount[static_cast<size_t>(n - 1)]), n == 5 ? 30.0f : 100.0f) << n;
    }
    EXPECT_EQ(prefs().GetInt(keys::SelS), 0);
    EXPECT_EQ(Cs().Index, 3);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(Cs().characterList[static_cast<size_t>(i)]->activeSelf(), i == 3) << i;
}

TEST_F(GarageTest, CarouselWrapsBothWaysAndBrowsingStoresNothing) {
    OpenGarage();
    ASSERT_EQ(Cs().Index, 0);
    Press("GarageLeftButton");
    // Left from index 0 wraps to 12, the last of thirteen. The display cars are named from 01, so
    // index 12 is DisplayCar13.
    EXPECT_EQ(Cs().Index, 12);
    EXPECT_TRUE(Obj("DisplayCar13").activeSelf());
    EXPECT_FALSE(Obj("DisplayCar01").activeSelf());
    Press("GarageRightButton");
    EXPECT_EQ(Cs().Index, 0);
    EXPECT_TRUE(Obj("DisplayCar01").activeSelf());
    EXPECT_FALSE(Obj("DisplayCar13").activeSelf());
    // The arrows move only the carousel's Index; Character is written when SelectButton is
    // pressed.
    EXPECT_EQ(prefs().GetInt(keys::Character), 0);
    Frames(1);
    EXPECT_EQ(Cs().car, 0);
}

TEST_F(GarageTest, ItsControlsShowOnlyInTheGarageThoughTheStageShowsBehindTheMainPage) {
    Open();
    // The main page lets the stage show through; the garage's own controls stay hidden.
    for (const char* name : {"SelectButton", "GarageLeftButton", "PlateOpenButton", "RefillOpenButton"})
        EXPECT_FALSE(Shown(name)) << name;
    // Press returns false for a control that cannot be reached, so it serves as the check here.
    EXPECT_FALSE(Press("GarageRightButton"));
    // At the press, with no frame between: the next press finds them.
    ASSERT_TRUE(Press("GarageButton"));
    EXPECT_TRUE(Shown("SelectButton"));
    EXPECT_TRUE(Press("GarageRightButton"));
    ASSERT_TRUE(Press("BackToMenuButton"));
    EXPECT_FALSE(Shown("SelectButton"));
    // Running frames after leaving would reveal an update that turns the garage's controls back
    // on.
    Frames(2);
    EXPECT_FALSE(Shown("GarageLeftButton"));
    EXPECT_TRUE(Shown("CareerButton"));
}

TEST_F(GarageTest, FiguresOfEveryCarFollowTheCatalogue) {
    // Without this flag the start would fill the tank, and the fuel label below would not read
    // 42%.
    prefs().SetInt(keys::NewC[0], 1);
    prefs().SetFloat(keys::Fuelammount[0], 42.4f);  // fuel number 1 is the car at index 4
    OpenGarage();
    ShowCar(4);
    EXPECT_EQ(TextOf("Torque").text, "220 N·m");
    EXPECT_EQ(TextOf("CarName").text, "HATCHBACK");
    EXPECT_EQ(TextOf("Fuel").text, "LOW");
    EXPECT_EQ(TextOf("LevelFuel").text, "FUEL LEVEL : 42%");
    EXPECT_EQ(TextOf("Power").text, "174 HP");
    EXPECT_EQ(TextOf("Weight").text, "1315 kg");
    EXPECT_EQ(TextOf("CostText").text, "5.000");
    EXPECT_TRUE(Shown("BuyButton"));
    EXPECT_FALSE(Obj("SelectButton").activeSelf());

    ShowCar(0);
    EXPECT_EQ(TextOf("Weight").text, "1695 kg");
    EXPECT_EQ(TextOf("CarName").text, "CLASSIC SALOON");
    EXPECT_TRUE(Shown("SelectButton"));
    EXPECT_FALSE(Obj("BuyButton").activeSelf());
    // The unit is read again while the garage is open: one frame is enough for 1695 kg to become
    // 3737 lb.
    prefs().SetInt(keys::Speedmeasure, 1);
    Frames(1);
    EXPECT_EQ(TextOf("Weight").text, "3737 lb");
    // Tried while pounds are showing, so falling back to kilograms would be noticed.
    prefs().SetInt(keys::Speedmeasure, 3);
    Frames(1);
    EXPECT_EQ(TextOf("Weight").text, "3737 lb") << "an odd unit value leaves the weight";

    // Every row shows its own texts, and a name of its own.
    std::set<std::string> names;
    // Back to the pounds setting, since the loop compares with weightLb.
    prefs().SetInt(keys::Speedmeasure, 1);
    for (int i = 0; i < kCarCount; ++i) {
        ShowCar(i);
        const CarFigures& row = kCars[static_cast<size_t>(i)].figures;
        EXPECT_EQ(TextOf("Power").text, row.power) << i;
        EXPECT_EQ(TextOf("Torque").text, row.torque) << i;
        EXPECT_EQ(TextOf("Fuel").text, row.consumption) << i;
        EXPECT_EQ(TextOf("Weight").text, row.weightLb) << i;
        EXPECT_EQ(TextOf("CarName").text, row.name) << i;
        // insert reports false in second when the name is already in the set, which is how a
        // repeated name is caught.
        EXPECT_TRUE(names.insert(std::string(row.name)).second) << "two cars called " << row.name;
    }
}

TEST_F(GarageTest, SocialCarShowsTheUnlockButtonsUntilAPageIsVisited) {
    OpenGarage();
    ShowCar(2);
    EXPECT_TRUE(Obj("SocialUnlock").activeSelf());
    EXPECT_FALSE(Obj("SelectButton").activeSelf());
    EXPECT_FALSE(Obj("BuyButton").activeSelf());
    ASSERT_TRUE(Press("FacebookUnlockButton"));
    // The buy keys start at the second car, so index 2 is kept in CBuy[1], as index 5 is in
    // CBuy[4] in the engine start test.
    EXPECT_EQ(prefs().GetInt(keys::CBuy[1]), 1);
    EXPECT_EQ(prefs().GetInt(keys::CBuy[0]), 0) << "C2buy is a different car";
    ASSERT_EQ(browser().opened.size(), 1u);
    // The press stores the unlock at once, but the buttons are checked only after a frame has
    // followed it.
    Frames(1);
    EXPECT_TRUE(Obj("SelectButton").activeSelf());
    EXPECT_FALSE(Obj("SocialUnlock").activeSelf());
    ShowCar(3);
    EXPECT_FALSE(Obj("SocialUnlock").activeSelf());
}

TEST_F(GarageTest, BuyingTakesExactlyThePriceAndNeverTwice) {
    struct Case {
        int index;
        int coins;
        bool bought;
    };
    // The first two cases pin the price of car 1 from both sides: 1500 coins buy it and leave
    // nothing, 1499 do not. The others try dearer cars, with enough coins and with too few.
    for (const Case& c :
         {Case{1, 1500, true}, Case{1, 1499, false}, Case{9, 30000, true}, Case{10, 19999, false}, Case{12, 100000, true}}) {
        SCOPED_TRACE(c.index);
        SCOPED_TRACE(c.coins);
        // A fresh menu for each case, so coins and bought cars do not carry over.
        MenuFixture f;
        f.prefs().SetInt(keys::Coins, c.coins);
        f.Open();
        f.Press("GarageButton");
        auto& cs = f.Comp<CarSelection>();
        while (cs.Index != c.index) f.Press("GarageRightButton");
        f.Frames(1);
        ASSERT_TRUE(f.Press("BuyButton"));
        // Both the buy key and the price are dereferenced, so a car added to the cases must have
        // both in the catalogue.
        const auto key = *kCars[static_cast<size_t>(c.index)].buyKey;
        EXPECT_EQ(f.prefs().GetInt(key), c.bought ? 1 : 0);
        EXPECT_EQ(f.Coins(), c.bought ? c.coins - *kCars[static_cast<size_t>(c.index)].figures.price : c.coins);
        // A refusal raises the notice and switches off the touch area behind it; a purchase does
        // neither.
        EXPECT_EQ(f.Obj("NoCoinsCanvas").GetComponent<cp::Canvas>()->enabled(), !c.bought);
        EXPECT_EQ(f.Obj("GarageTouchArea").activeSelf(), c.bought);
        if (c.bought) {
            // The balance would cover a second purchase, so only the ownership check can stop it.
            // BuyCar is called directly because an owned car offers SelectButton instead.
            f.prefs().SetInt(keys::Coins, 1000000);
            f.Comp<CarStats>().BuyCar();
            EXPECT_EQ(f.Coins(), 1000000) << "an owned car is not paid for again";
            f.Frames(1);
            EXPECT_TRUE(f.Obj("SelectButton").activeSelf());
        } else {
            ASSERT_TRUE(f.Press("NoCoinsCloseButton"));
            EXPECT_FALSE(f.Obj("NoCoinsCanvas").GetComponent<cp::Canvas>()->enabled());
            EXPECT_TRUE(f.Obj("GarageTouchArea").activeSelf());
        }
    }
}

TEST_F(GarageTest, CarsWithoutAPriceCannotBeBought) {
    prefs().SetInt(keys::Coins, 999999);
    OpenGarage();
    // Called directly, as cars 0 and 2 show no BuyButton to press. The large balance rules out a
    // lack of coins as the reason nothing is bought.
    Stats().BuyCar();  // index 0
    ShowCar(2);
    Stats().BuyCar();
    EXPECT_EQ(Coins(), 999999);
    EXPECT_EQ(prefs().GetInt(keys::CBuy[1]), 0);
}

TEST_F(GarageTest, RefuelCostsTwentyWhateverIsMissingAndAFullTankCostsNothing) {
    struct Case {
        int coins;
        float tank;
        int coinsAfter;
        float tankAfter;
        int fref;
        bool notEnough;
    };
    // The price is flat: 20 coins take a tank from 40 to 100 and leave 0, and 21 coins pay the
    // same 20 for the single missing percent and leave 1. With 19 coins neither the balance nor
    // the tank may change.
    for (const Case& c : {Case{20, 40.0f, 0, 100.0f, 1, false}, Case{19, 40.0f, 19, 40.0f, 0, true},
                          Case{500, 100.0f, 500, 100.0f, 1, false}, Case{21, 99.0f, 1, 100.0f, 1, false}}) {
        SCOPED_TRACE(c.coins);
        MenuFixture f;
        f.prefs().SetInt(keys::Coins, c.coins);
        // Marks the tank as filled before, or opening the garage would raise it to 100 and lose
        // the case's own level.
        f.prefs().SetInt(keys::NewC[4], 1);  // car 0 keeps its tank under fuel number 5
        f.prefs().SetFloat(keys::Fuelammount[4], c.tank);
        f.Open();
        f.Press("GarageButton");
        if (c.tank >= 100.0f) {
            // A full tank has nothing to sell: no way to the dialog at all.
            EXPECT_FALSE(f.Press("RefillOpenButton"));
            EXPECT_EQ(f.Coins(), c.coinsAfter);
            continue;
        }
        ASSERT_TRUE(f.Press("RefillOpenButton"));
        EXPECT_FALSE(f.Obj("GarageTouchArea").activeSelf());
        EXPECT_FALSE(f.Shown("BackToMenuButton"));
        ASSERT_TRUE(f.Press("RefillButton"));
        EXPECT_EQ(f.Coins(), c.coinsAfter);
        EXPECT_FLOAT_EQ(f.prefs().GetFloat(keys::Fuelammount[4]), c.tankAfter);
        EXPECT_EQ(f.prefs().GetInt(keys::Fref), c.fref);
        EXPECT_EQ(f.Obj("NotEnoughCanvas").GetComponent<cp::Canvas>()->enabled(), c.notEnough);
        // A refusal puts the notice up while the refill dialog stays open, so two closes follow:
        // the touch area must be back after the first, the back button after the second. A refill
        // closes the dialog itself.
        EXPECT_EQ(f.Obj("RefillCanvas").GetComponent<cp::Canvas>()->enabled(), c.notEnough) << "the dialog stays open";
        if (c.notEnough) {
            ASSERT_TRUE(f.Press("NotEnoughCloseButton"));
            EXPECT_TRUE(f.Obj("GarageTouchArea").activeSelf());
            ASSERT_TRUE(f.Press("RefillCloseButton"));
            EXPECT_TRUE(f.Shown("BackToMenuButton"));
        } else {
            EXPECT_TRUE(f.Shown("BackToMenuButton"));
            EXPECT_TRUE(f.Obj("GarageTouchArea").activeSelf());
        }
    }
}

TEST_F(GarageTest, ConfirmingPlaysTheCarsEngineStartOnceNextFrame) {
    // Car 5 must be owned, otherwise SelectButton would not be offered.
    prefs().SetInt(keys::CBuy[4], 1);
    OpenGarage();
    ShowCar(5);
    ASSERT_TRUE(Press("SelectButton"));
    EXPECT_EQ(prefs().GetInt(keys::Character), 5);
    EXPECT_EQ(prefs().GetInt(keys::SelS), 1);
    // The press only stores the choice and sets SelS to 1. The next frame sees the flag, plays the
    // sound and clears it, so no play may be counted yet.
    EXPECT_EQ(EngineStartPlays(2), 0);
    Frames(1);
    EXPECT_EQ(EngineStartPlays(2), 1);
    EXPECT_EQ(EngineStartPlays(1), 0);
    EXPECT_EQ(prefs().GetInt(keys::SelS), 0);
    // Further frames prove that the cleared flag does not start the engine again.
    Frames(3);
    EXPECT_EQ(EngineStartPlays(2), 1);
}

TEST_F(GarageTest, PlateEditorStoresAnyTextAsTypedAndPlatesShowIt) {
    OpenGarage();
    Frames(1);
    // With no custom plate stored the car shows its built-in one; storing an empty text at the end
    // of this test brings it back.
    EXPECT_EQ(Obj("DisplayCar01Plate").GetComponent<cp::TextMesh>()->text, "Korvalen");
    EXPECT_FALSE(Obj("PlateEditor").activeSelf());
    ASSERT_TRUE(Press("PlateOpenButton"));
    EXPECT_TRUE(Obj("PlateEditor").activeSelf());
    EXPECT_FALSE(Obj("PlateOpenButton").activeSelf());
    auto* field = Obj("PlateInput").GetComponent<cp::InputField>();
    // Long, multi-byte and control text: stored exactly, previewed short and printable.
    std::string plate = "ÄÖ\t" + std::string(5000, 'X') + "'; DROP TABLE prefs; --/../\n";
    // SetText puts the text in whole, unlike typing, which the next test shows to be limited. That
    // is how 5000 letters and a tab reach the field.
    field->SetText(plate);
    Frames(1);
    const std::string& preview = TextOf("PlateInputText").text;
    // Only the preview is cut short. The stored plate and the one on the car are compared with the
    // full text below.
    EXPECT_LT(preview.size(), 40u);
    EXPECT_EQ(preview.find('\t'), std::string::npos);
    ASSERT_TRUE(Press("PlateDoneButton"));
    EXPECT_EQ(prefs().GetString(keys::CustomPlate), plate);
    Frames(1);
    EXPECT_EQ(Obj("DisplayCar01Plate").GetComponent<cp::TextMesh>()->text, plate);
    // Reopening fills the editor with the stored text.
    field->SetText("");
    Press("PlateOpenButton");
    EXPECT_EQ(field->text, plate);
    field->SetText("");
    Press("PlateDoneButton");
    Frames(1);
    EXPECT_EQ(Obj("DisplayCar01Plate").GetComponent<cp::TextMesh>()->text, "Korvalen");
}

TEST_F(GarageTest, TypingAPlateStopsAtWhatFitsWhileAnOlderLongerPlateIsKept) {
    // Seventeen characters, more than typing allows, so the limit must apply to keystrokes and not
    // to a text that was stored earlier.
    prefs().SetString(keys::CustomPlate, "MY OLD LONG PLATE");
    OpenGarage();
    ASSERT_TRUE(Press("PlateOpenButton"));
    auto* field = Obj("PlateInput").GetComponent<cp::InputField>();
    EXPECT_EQ(field->text, "MY OLD LONG PLATE");
    ASSERT_TRUE(Press("PlateDoneButton"));
    EXPECT_EQ(prefs().GetString(keys::CustomPlate), "MY OLD LONG PLATE") << "opening and closing changes nothing";

    ASSERT_TRUE(Press("PlateOpenButton"));
    field->SetText("");
    // Pressing the field starts the editing; text added to the input then reaches it in the next
    // frame.
    ASSERT_TRUE(Press("PlateInput"));
    engine.input().AddText("AB 1234 XYZ");
    Frames(1);
    // The eleven typed characters are cut to nine: the X still fits, the Y and Z are dropped.
    EXPECT_EQ(field->text, "AB 1234 X");
    EXPECT_TRUE(engine.input().textEditing()) << "the keyboard is up while the field is edited";
    ASSERT_TRUE(Press("PlateDoneButton"));
    Frames(1);
    EXPECT_EQ(prefs().GetString(keys::CustomPlate), "AB 1234 X");
    EXPECT_FALSE(engine.input().textEditing()) << "and gone when the editor closes";
}

TEST_F(GarageTest, TypedPlateSurvivesTheStoreFileExactly) {
    const auto dir = std::filesystem::temp_directory_path() / "carpark_menu_plate_store";
    // The directory has a fixed name, so leftovers of a run that stopped early are removed before
    // the store opens.
    std::filesystem::remove_all(dir);
    static const char raw[] = "Q\0'\"; DROP TABLE x;--\xF0\x9F\x9A\x97";
    // The length is passed because the text holds a NUL: built from the pointer alone, the string
    // would end after "Q". The minus one drops the literal's own terminator.
    const std::string plate = std::string(raw, sizeof raw - 1) + std::string(20000, 'Z');
    {
        auto opened = cp::OpenStore(keys::kRegistry, dir, engine.log());
        ASSERT_TRUE(opened.durable);
        // Must come before the menu opens, so the plate editor works on the store backed by the
        // file and not on the fixture's.
        engine.SetPrefs(std::move(opened.prefs));
        OpenGarage();
        Press("PlateOpenButton");
        Obj("PlateInput").GetComponent<cp::InputField>()->SetText(plate);
        Press("PlateDoneButton");
        // Ends the engine's use of the store before a second one opens the directory. The plate
        // can then be read back only from the file.
        engine.Shutdown();
    }
    cp::Log log;
    log.SetEcho(false);
    auto reopened = cp::OpenStore(keys::kRegistry, dir, log);
    EXPECT_EQ(reopened.prefs->GetString(keys::CustomPlate), plate);
    // The store is closed before its directory is deleted.
    reopened.prefs.reset();
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------- components on their own

TEST(CarCarousel, LevelSceneActivatesOnlyTheSelectedCarAndMarkersAnnounceIt) {
    // Borrowed pointers: the objects belong to the scene, so they are used only while the fixture
    // lives.
    std::vector<cp::GameObject*> cars;
    BareFixture f([&](cp::Scene& s) {
        auto& holder = s.CreateObject("Cars");
        holder.AddComponent<CarSelection>();
        for (int i = 0; i < kCarCount; ++i) {
            auto& car = s.CreateObject("Car" + std::to_string(i), &holder);
            ASSERT_TRUE(AddCarMarker(car, i));
            cars.push_back(&car);
        }
    });
    // Set after the scene is built and still obeyed, because the selection is made in the first
    // frame.
    f.prefs().SetInt(keys::Character, 7);
    // No marker carries 99, so the 7 expected below has to come from the marker of the one active
    // car.
    f.prefs().SetInt(keys::Car, 99);
    f.prefs().SetFloat(keys::Ingametime, 10.0f);
    f.Frames(1);
    for (int i = 0; i < kCarCount; ++i) EXPECT_EQ(cars[static_cast<size_t>(i)]->activeSelf(), i == 7) << i;
    EXPECT_EQ(f.prefs().GetInt(keys::Car), 7);
    // With the first frame this makes sixty, and the clock goes from 10 to 11: each frame adds a
    // sixtieth of a second. The tolerance covers the rounding of so many float additions.
    f.Frames(59);
    EXPECT_NEAR(f.prefs().GetFloat(keys::Ingametime), 11.0f, 1e-3f);
}

TEST(CarCarousel, StoredCarMissingFromTheSceneFallsBackToTheFirstCar) {
    std::vector<cp::GameObject*> cars;
    BareFixture f([&](cp::Scene& s) {
        auto& holder = s.CreateObject("Cars");
        holder.AddComponent<CarSelection>();
        // Three cars against a stored index of 9, so the choice has no object in this scene.
        for (int i = 0; i < 3; ++i) cars.push_back(&s.CreateObject("Car" + std::to_string(i), &holder));
    });
    f.prefs().SetInt(keys::Character, 9);
    f.Frames(1);
    EXPECT_TRUE(cars[0]->activeSelf());
    EXPECT_FALSE(cars[1]->activeSelf());
    EXPECT_EQ(f.prefs().GetInt(keys::Character), 9) << "the store keeps the player's choice";
    EXPECT_TRUE(f.engine.log().Contains("not in this scene"));
}

TEST(CoinsCount, ShowsTheBalanceAndCorrectsANegativeOneAfterShowingIt) {
    BareFixture f([](cp::Scene& s) {
        s.CreateObject("Coins").AddComponent<cp::Text>();
        s.CreateObject("Display").AddComponent<CoinsCount>();
    });
    f.prefs().SetInt(keys::Coins, -5);
    f.engine.Frame(0.02f);  // one physics step
    // The step shows the balance before correcting it: the label still says -5 while the store
    // already holds 0, and the label catches up one step later.
    EXPECT_EQ(f.TextOf("Coins").text, "-5");
    EXPECT_EQ(f.Coins(), 0);
    f.engine.Frame(0.02f);
    EXPECT_EQ(f.TextOf("Coins").text, "0");
    f.prefs().SetInt(keys::Coins, 123456);
    f.engine.Frame(0.02f);
    EXPECT_EQ(f.TextOf("Coins").text, "123456");
}

TEST(SliderLabels, NamedChoicesAndNumbers) {
    SliderTextShowText* gear = nullptr;
    SliderTextShowText* drive = nullptr;
    SliderTextShow* number = nullptr;
    BareFixture f([&](cp::Scene& s) {
        auto& g = s.CreateObject("Gear");
        // A recognisable text, so a value without a name can be seen to leave the label alone.
        g.AddComponent<cp::Text>().text = "unchanged";
        gear = &g.AddComponent<SliderTextShowText>();
        auto& d = s.CreateObject("Drive");
        d.AddComponent<cp::Text>().text = "unchanged";
        drive = &d.AddComponent<SliderTextShowText>();
        drive->type = SliderTextShowText::Type::DrivingType;
        auto& n = s.CreateObject("Number");
        n.AddComponent<cp::Text>();
        number = &n.AddComponent<SliderTextShow>();
        number->add = " KG";
    });
    f.Frames(1);
    struct Case {
        SliderTextShowText* label;
        float value;
        const char* shown;
    };
    // Values are cut to whole numbers, not rounded: 2.7 gives choice 2, RWD, where rounding would
    // give AWD, and 1.9 gives AUTO. Drive values outside 1 to 3 show FWD, while gear keeps its
    // text. The gear case of 3 must stay ahead of the other gear cases, as they overwrite
    // "unchanged".
    for (const Case& c :
         {Case{drive, 2.7f, "RWD"}, Case{gear, 3.0f, "unchanged"}, Case{gear, 1.9f, "AUTO"}, Case{gear, 2.0f, "MANUAL"},
          Case{drive, 3.0f, "AWD"}, Case{drive, 1.0f, "FWD"}, Case{drive, 0.5f, "FWD"}, Case{drive, 4.0f, "FWD"}}) {
        c.label->ShowValue(c.value);
        EXPECT_EQ(c.label->txt->text, c.shown) << c.value;
    }
    number->ShowValue(2.5f);
    // The number appears without padding zeros, and the suffix brings its own space.
    EXPECT_EQ(number->txt->text, "2.5 KG");
    number->ShowValue(1500.0f);
    EXPECT_EQ(number->txt->text, "1500 KG");
}

TEST(OpenElement, KeyTogglesTheAnimationState) {
    cp::Animator* anim = nullptr;
    BareFixture f([&](cp::Scene& s) {
        auto& o = s.CreateObject("Panel");
        anim = &o.AddComponent<cp::Animator>();
        o.AddComponent<OpenElement>().keyboard = cp::Key::M;
    });
    f.Frames(1);
    EXPECT_EQ(anim->GetInteger("EtatAnim"), 0);
    // One frame down and one frame up, so each call is a separate press and the key is released
    // before the next.
    auto press = [&] {
        f.engine.input().SetKey(cp::Key::M, true);
        f.Frames(1);
        f.engine.input().SetKey(cp::Key::M, false);
        f.Frames(1);
    };
    press();
    EXPECT_EQ(anim->GetInteger("EtatAnim"), 1);
    press();
    // The state starts at 0 and then alternates between 1 and 2; a second press gives 2 and does
    // not go back to 0.
    EXPECT_EQ(anim->GetInteger("EtatAnim"), 2);
    press();
    EXPECT_EQ(anim->GetInteger("EtatAnim"), 1);
    f.Frames(5);
    EXPECT_EQ(anim->GetInteger("EtatAnim"), 1) << "holding nothing changes nothing";
}

}  // namespace
}  // namespace carpark::test
