#include "app/HelpPopUpViewController.h"
#include "app/UserDefaults.h"
#include "numerology/NameText.h"
#include "numerology/Numerology.h"
#include "numerology/screens/EssenceNumerologyViewController.h"
#include "numerology/screens/EssenceSettingsViewController.h"
#include "numerology/screens/LifeCycleNumerologyViewController.h"
#include "numerology/screens/NameNumerologyViewController.h"
#include "numerology/screens/NumerologyDescriptionViewController.h"
#include "numerology/screens/NumerologyEntry.h"
#include "numerology/screens/NumerologyGuideViewController.h"
#include "numerology/screens/NumerologyMainMenuViewController.h"
#include "numerology/screens/NumerologyStoryboard.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/Window.h"
#include "spreads/screens/TarotStoryboard.h"
#include "tests/numerology/NumerologyTestDates.h"
#include "tests/numerology/screens/NumerologyScreenFixture.h"

// The numerology menu with its name and birth date entry and gating, the name analysis, life
// cycle and essence screens with the engine's numbers, and the description screens they open.
namespace {

class NumerologyScreensTest : public NumerologyScreenFixture {
  protected:
    void showMenu(ui::DeviceKind device = ui::DeviceKind::IPhone5) {
        show(
            [device]() -> std::shared_ptr<ui::ViewController> {
                if (device == ui::DeviceKind::IPad) {
                    return NumerologyStoryboard::instantiateNumerologyHome();
                }
                return std::make_shared<ui::NavigationController>(
                    NumerologyStoryboard::instantiateNumerologyMenu());
            },
            device);
    }
    // Stores the details in the container of every screen shown from now on.
    void store(const std::string& name, std::optional<foundation::Date> birth, unsigned essenceStart = 1) {
        beforeLaunch = [name, birth, essenceStart] {
            if (!name.empty()) {
                UserDefaults::saveUsersFullName(name);
            }
            if (birth) {
                UserDefaults::saveUserDateOfBirth(*birth);
            }
            UserDefaults::saveEssenceStartYear(essenceStart);
        };
    }
    // Opens a row of the menu's numerology section (0 life cycles, 1 name analysis, 2 essence).
    void openFromMenu(std::size_t row) {
        showMenu();
        ASSERT_TRUE(select(1, row)) << driver->lastError();
    }
    std::shared_ptr<NumerologyDescriptionViewController> openDescription(std::size_t section,
                                                                         std::size_t row) {
        EXPECT_TRUE(select(section, row)) << driver->lastError();
        return frontAs<NumerologyDescriptionViewController>();
    }
};

// The first row lends the menu a full name, the second a birth date; each row below opens only
// when the details it needs are stored, and a blank name counts as none.
TEST_F(NumerologyScreensTest, MenuOpensOnlyWhatTheStoredDetailsAllow) {
    struct Case {
        const char* name;
        std::string fullName;
        bool birthDate;
        const char* lifeCycles;
        const char* nameAnalysis;
        const char* essence;
    };
    const char* lifeOK = "LifeCycleNumerologyViewController";
    const char* nameOK = "NameNumerologyViewController";
    const char* essenceOK = "EssenceNumerologyViewController";
    const std::vector<Case> cases = {
        {"nothing stored", "", false, "Date of Birth Required", "Name required",
         "Name & Date of Birth required"},
        {"a blank name", "   ", true, lifeOK, "Name required", "Name & Date of Birth required"},
        {"a name only", "Ann May", false, "Date of Birth Required", nameOK, "Name & Date of Birth required"},
        {"both", "Ann May", true, lifeOK, nameOK, essenceOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            store(c.fullName, c.birthDate ? std::optional(localDate(1980, 1, 6)) : std::nullopt);
            openFromMenu(row);
            const std::string expected = row == 0 ? c.lifeCycles : row == 1 ? c.nameAnalysis : c.essence;
            const auto screen = frontScreen();
            const bool opened = std::dynamic_pointer_cast<LifeCycleNumerologyViewController>(screen) ||
                                std::dynamic_pointer_cast<NameNumerologyViewController>(screen) ||
                                std::dynamic_pointer_cast<EssenceNumerologyViewController>(screen);
            if (expected.ends_with("ViewController")) {
                EXPECT_TRUE(opened);
                EXPECT_EQ(alertTitle(), "");
            } else {
                EXPECT_FALSE(opened);
                EXPECT_EQ(alertTitle(), expected);
            }
        }
    }
}

// The name field takes only letters and blanks, saves the name trimmed when editing ends, and
// keeps the stored name when it is cleared or left blank.
TEST_F(NumerologyScreensTest, NameEntryFiltersAndSavesTrimmed) {
    showMenu();
    EXPECT_FALSE(driver->type("nameLabel", "Ann-Marie Smith"));
    EXPECT_FALSE(driver->type("nameLabel", "Ann 2"));
    EXPECT_FALSE(driver->type("nameLabel", "O'Brien"));
    ASSERT_TRUE(driver->type("nameLabel", "Ann Marie Smith  "));
    ASSERT_TRUE(driver->pressReturn("nameLabel"));
    EXPECT_EQ(UserDefaults::getUsersFullName(), "Ann Marie Smith");

    for (const char* blank : {"", "   "}) {
        ASSERT_TRUE(driver->type("nameLabel", blank));
        ASSERT_TRUE(driver->pressReturn("nameLabel"));
        EXPECT_EQ(UserDefaults::getUsersFullName(), "Ann Marie Smith");
    }
}

// Typed key by key, as the device page sends a person's keys, a name with an apostrophe or a
// hyphen loses only that key: the keys after it count. A pasted name with a hyphen is refused as a
// whole, and a name pasted without one is taken whole.
TEST_F(NumerologyScreensTest, TypedKeysTheNameRefusesAloneHaveNoEffect) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    for (const auto& c : {Case{"Kevin O'Brien", "Kevin OBrien"}, Case{"Mary-Jane Kay", "MaryJane Kay"},
                          Case{"Ann 2 May", "Ann  May"}}) {
        SCOPED_TRACE(c.typed);
        showMenu();
        ASSERT_TRUE(driver->typeKeys("nameLabel", c.typed)) << driver->lastError();
        EXPECT_EQ(frontAs<NumerologyMainMenuViewController>()->nameLabel->text(), c.stored);
        ASSERT_TRUE(driver->pressReturn("nameLabel"));
        EXPECT_EQ(UserDefaults::getUsersFullName(), NameText::trimmed(c.stored));
    }
    showMenu();
    const auto menu = frontAs<NumerologyMainMenuViewController>();
    ASSERT_TRUE(driver->paste("nameLabel", "Mary-Jane Kay"));
    EXPECT_EQ(menu->nameLabel->text(), "");
    ASSERT_TRUE(driver->paste("nameLabel", "Mary Jane Kay"));
    EXPECT_EQ(menu->nameLabel->text(), "Mary Jane Kay");
}

// The birth date typed into the page's date input reaches the picker as the local day it shows:
// the row follows it, and Done keeps it.
TEST_F(NumerologyScreensTest, ABirthDateTypedOnThePageIsKeptByDone) {
    showMenu();
    const auto menu = frontAs<NumerologyMainMenuViewController>();
    ASSERT_TRUE(driver->typeKeys("nameLabel", "Ann May"));
    ASSERT_TRUE(driver->tap("dobLabel"));
    ASSERT_TRUE(menu->pickerView->superview());
    EXPECT_FALSE(driver->screen().contains("keyboard")) << "a picker takes no keyboard";
    EXPECT_FALSE(driver->send({{"type", "focus"}, {"id", menu->pickerView->viewID()}}))
        << "the page never asks the keyboard for a picker";
    ASSERT_TRUE(
        driver->send({{"type", "value"}, {"id", menu->pickerView->viewID()}, {"value", "1985-06-15"}}))
        << driver->lastError();
    EXPECT_EQ(menu->dobLabel->text(), "June 15, 1985");
    EXPECT_FALSE(UserDefaults::getUserDateOfBirth()) << "saved only on Done";
    ASSERT_TRUE(tapRightBarButton());
    ASSERT_TRUE(UserDefaults::getUserDateOfBirth());
    const auto day = foundation::Calendar::current().components(*UserDefaults::getUserDateOfBirth());
    EXPECT_EQ(std::tuple(day.year, day.month, day.day), std::tuple(1985, 6, 15));
    EXPECT_EQ(UserDefaults::getUsersFullName(), "Ann May");
}

// The birth date is picked on a picker over the foot of the menu: the row shows the date as it
// turns, Done saves it, and while the picker shows the name row takes no touches.
TEST_F(NumerologyScreensTest, BirthDatePickedAndSavedOnDone) {
    showMenu();
    auto menu = frontAs<NumerologyMainMenuViewController>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(select(0, 1));
    ASSERT_TRUE(menu->pickerView->superview());
    EXPECT_FALSE(menu->nameCell->isUserInteractionEnabled());
    menu->pickerView->setDateByUser(localDate(1982, 11, 29));
    driver->runUntilIdle();
    EXPECT_EQ(menu->dobLabel->text(), "November 29, 1982");
    EXPECT_FALSE(UserDefaults::getUserDateOfBirth()) << "saved only on Done";
    ASSERT_TRUE(tapRightBarButton());
    EXPECT_FALSE(menu->pickerView->superview());
    EXPECT_TRUE(menu->nameCell->isUserInteractionEnabled());
    ASSERT_TRUE(UserDefaults::getUserDateOfBirth());
    EXPECT_EQ(foundation::Calendar::gregorian().components(*UserDefaults::getUserDateOfBirth()).year, 1982);
}

// A tap on the birth date row while the name is still being typed completes the name, as Return
// would, and opens the picker: the tap is not lost and the two rows are never edited at once.
TEST_F(NumerologyScreensTest, TheBirthDateRowTakesATapWhileTheNameIsTyped) {
    showMenu();
    auto menu = frontAs<NumerologyMainMenuViewController>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(driver->type("nameLabel", "Ann Marie Smith"));
    ASSERT_TRUE(menu->nameLabel->isEditing());
    ASSERT_TRUE(driver->tap("dobLabel")) << driver->lastError();
    EXPECT_TRUE(menu->pickerView->superview());
    EXPECT_FALSE(menu->nameLabel->isEditing());
    EXPECT_EQ(UserDefaults::getUsersFullName(), "Ann Marie Smith");
    EXPECT_FALSE(menu->nameCell->isUserInteractionEnabled());
}

// The name analysis shows the engine's numbers of the stored name and one row per karmic lesson,
// each opening its text under the title of its entry.
TEST_F(NumerologyScreensTest, NameAnalysisShowsTheNamesNumbersAndLessons) {
    struct Case {
        const char* name;
        std::vector<std::string> numbers; // expression, inner dreams, soul's urge, subconscious self
        const char* lessonsHeader;
        std::vector<std::string> lessons;
    };
    const std::vector<Case> cases = {
        {"MAY",
         {"3", "4", "8", "3"},
         "6 Karmic Lessons",
         {"Lesson of 2", "Lesson of 3", "Lesson of 5", "Lesson of 6", "Lesson of 8", "Lesson of 9"}},
        {"ANN", {"11", "1", "1", "2"}, "7 Karmic Lessons", {}},
        // Every number from 1 to 9 among its letters: no lessons, and the plural header.
        {"Abc Def Ghi", {"9", "3", "6", "9"}, "0 Karmic Lessons", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.name, std::nullopt);
        openFromMenu(1);
        ASSERT_TRUE(frontAs<NameNumerologyViewController>());
        EXPECT_EQ(headerTitle(0), c.name);
        for (std::size_t row = 0; row < 4; ++row) {
            EXPECT_EQ(rowDetail(0, row), c.numbers[row]) << rowTitle(0, row);
        }
        EXPECT_EQ(headerTitle(1), c.lessonsHeader);
        for (std::size_t row = 0; row < c.lessons.size(); ++row) {
            EXPECT_EQ(rowTitle(1, row), c.lessons[row]);
        }
    }
}

// A row opens the description of its entry: the number's text and, below it, its explanation.
TEST_F(NumerologyScreensTest, RowsOpenTheirDescriptions) {
    store("MAY", std::nullopt);
    openFromMenu(1);
    auto expression = openDescription(0, 0);
    ASSERT_TRUE(expression);
    EXPECT_EQ(expression->title(), "3 Expression");
    const std::string text = *Numerology::interpretation("Expression", 3);
    EXPECT_EQ(expression->descriptionTextBox->text(),
              text + "\n\n" + Numerology::explanation("Expression").value_or(std::string()));
    ASSERT_TRUE(driver->tap("backButton"));
    auto lesson = openDescription(1, 0);
    ASSERT_TRUE(lesson);
    EXPECT_EQ(lesson->title(), "2 Lesson");
}

// The life cycle screen shows the life path, the cycles and pinnacles with their years and the
// challenges of the stored birth date; both middle pinnacles open the MidPinnacles texts.
TEST_F(NumerologyScreensTest, LifeCyclesShowTheBirthDatesPlan) {
    struct Case {
        const char* name;
        foundation::Date birth;
        std::vector<std::pair<std::string, std::string>> rows; // title, detail in row order
    };
    const std::vector<Case> cases = {
        {"master numbers",
         localDate(1982, 11, 29),
         {{"Your Life Path", "6"},
          {"1982 to 2012", "11 Cycle"},
          {"2013 to 2039", "11 Cycle"},
          {"2040 onwards", "2 Cycle"},
          {"1982 to 2012", "22 Pinnacle"},
          {"2013 to 2021", "4 Pinnacle"},
          {"2022 to 2030", "8 Pinnacle"},
          {"2031 onward", "4 Pinnacle"},
          {"1st Life Challenge", "0"},
          {"2nd Life Challenge", "0"},
          {"3rd Life Challenge", "0"}}},
        {"life path 7 born 1980",
         localDate(1980, 1, 6),
         {{"Your Life Path", "7"},
          {"1980 to 2009", "1 Cycle"},
          {"2010 to 2036", "6 Cycle"},
          {"2037 onwards", "9 Cycle"},
          {"1980 to 2009", "7 Pinnacle"},
          {"2010 to 2018", "6 Pinnacle"},
          {"2019 to 2027", "4 Pinnacle"},
          {"2028 onward", "1 Pinnacle"},
          {"1st Life Challenge", "5"},
          {"2nd Life Challenge", "3"},
          {"3rd Life Challenge", "2"}}},
    };
    const std::size_t sectionRows[] = {1, 3, 4, 3};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store("", c.birth);
        openFromMenu(0);
        ASSERT_TRUE(frontAs<LifeCycleNumerologyViewController>());
        std::size_t index = 0;
        for (std::size_t section = 0; section < 4; ++section) {
            for (std::size_t row = 0; row < sectionRows[section]; ++row, ++index) {
                EXPECT_EQ(rowTitle(section, row), c.rows[index].first) << index;
                EXPECT_EQ(rowDetail(section, row), c.rows[index].second) << index;
            }
        }
    }
    store("", localDate(1982, 11, 29));
    openFromMenu(0);
    auto third = openDescription(2, 2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->title(), "8 MidPinnacles");
}

// The essence shows one row per name part with its transit letter; a part without letters shows
// none and opens nothing; Done on the year picker shows the chosen year's letters and numbers.
TEST_F(NumerologyScreensTest, EssenceShowsTheChosenYearsLetters) {
    store("ANN 42 MAY", localDate(1980, 3, 15));
    openFromMenu(2);
    auto essence = frontAs<EssenceNumerologyViewController>();
    ASSERT_TRUE(essence);
    EXPECT_EQ(rowTitle(0, 0), "2026");
    EXPECT_EQ(headerTitle(1), "ANN 42 MAY");
    EXPECT_EQ(rowTitle(1, 0), "\"ANN\"");
    EXPECT_EQ(rowTitle(1, 1), "\"42\"");
    EXPECT_EQ(rowDetail(1, 1), "-");
    EXPECT_EQ(rowTitle(1, 3), "Personal Year");
    EXPECT_EQ(rowTitle(1, 4), "Essence");
    ASSERT_TRUE(select(1, 1));
    EXPECT_EQ(frontScreen(), essence) << "a part without letters opens nothing";

    ASSERT_TRUE(select(0, 0));
    ASSERT_TRUE(essence->yearPickerView);
    EXPECT_EQ(essence->yearPickerView->selectedRowInComponent(0), 2026 - 1981);
    essence->yearPickerView->selectByUser(1985 - 1981, 0);
    ASSERT_TRUE(tapRightBarButton());
    EXPECT_FALSE(essence->yearPickerView);
    EXPECT_EQ(rowTitle(0, 0), "1985");
    // 1985 is the fifth essence year: N (5) of ANN, A (1) of MAY, essence 6.
    EXPECT_EQ(rowDetail(1, 0), "N (5)");
    EXPECT_EQ(rowDetail(1, 2), "A (1)");
    EXPECT_EQ(rowDetail(1, 3),
              std::to_string(Numerology::personalYear(localDate(1980, 3, 15), localDate(1985, 6, 10))));
    EXPECT_EQ(rowDetail(1, 4), "6");

    auto letter = openDescription(1, 0);
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->title(), "N Letter");
    EXPECT_EQ(letter->number, 0u);
    EXPECT_EQ(letter->descriptionTextBox->text(), Numerology::transitLetter("N").value_or(std::string()));
}

// The start setting moves the years the picker offers, and a birth in the current year opens the
// screen on the next one.
TEST_F(NumerologyScreensTest, EssenceStartSettingMovesTheYears) {
    struct Case {
        unsigned start;
        foundation::Date birth;
        int firstYear;
        int opensOn;
    };
    const std::vector<Case> cases = {
        {1, localDate(1980, 3, 15), 1981, 2026},
        {0, localDate(1980, 3, 15), 1980, 2026},
        {1, localDate(2026, 2, 1), 2027, 2027},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        store("ANN", c.birth, c.start == 1 ? 0 : 1);
        show(&NumerologyStoryboard::instantiateEssenceSettings);
        ASSERT_TRUE(select(0, c.start == 1 ? 0 : 1));
        // The choice carries over to the essence screen shown next.
        store("ANN", c.birth, c.start);
        EXPECT_EQ(UserDefaults::getEssenceStartYear(), c.start);
        auto settings = frontAs<EssenceSettingsViewController>();
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->firstBirthdayCell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark,
                  c.start == 1);

        openFromMenu(2);
        auto essence = frontAs<EssenceNumerologyViewController>();
        ASSERT_TRUE(essence);
        ASSERT_EQ(essence->lifeYears.size(), 122u);
        EXPECT_EQ(essence->lifeYears.front(), c.firstYear);
        EXPECT_EQ(essence->lifeYears.back(), c.firstYear + 121);
        EXPECT_EQ(rowTitle(0, 0), std::to_string(c.opensOn));
    }
}

// The guide row opens the essence guide page from the bundle.
TEST_F(NumerologyScreensTest, EssenceGuideOpensTheGuidePage) {
    store("ANN", localDate(1980, 3, 15));
    openFromMenu(2);
    ASSERT_TRUE(select(2, 0));
    auto guide = frontAs<NumerologyGuideViewController>();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->guide, "EssenceExplained");
    EXPECT_NE(guide->htmlBox->html().find("Essence"), std::string::npos);
    EXPECT_EQ(guide->title(), "The Essence Explained") << "the bar names the page as the page names itself";
}

// On iPad the section is a split view: the menu's screens stack on the left, the texts open in
// the detail pane.
TEST_F(NumerologyScreensTest, IPadShowsTextsInTheDetailPane) {
    store("MAY", localDate(1980, 3, 15));
    showMenu(ui::DeviceKind::IPad);
    ASSERT_TRUE(select(1, 1));
    ASSERT_TRUE(frontAs<NameNumerologyViewController>());
    ASSERT_TRUE(select(0, 2));
    auto split = std::dynamic_pointer_cast<ui::SplitViewController>(driver->window().frontController());
    ASSERT_TRUE(split);
    auto pane = std::dynamic_pointer_cast<ui::NavigationController>(split->detailViewController());
    ASSERT_TRUE(pane);
    auto description =
        std::dynamic_pointer_cast<NumerologyDescriptionViewController>(pane->topViewController());
    ASSERT_TRUE(description);
    EXPECT_EQ(description->title(), "8 SoulsUrge");

    // Back on the menu the pane shows its welcome again: the next list opens beside no stale number.
    ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
    ASSERT_TRUE(select(1, 2));
    ASSERT_TRUE(frontAs<EssenceNumerologyViewController>());
    pane = std::dynamic_pointer_cast<ui::NavigationController>(split->detailViewController());
    ASSERT_TRUE(pane);
    auto welcome = std::dynamic_pointer_cast<NumerologyGuideViewController>(pane->topViewController());
    ASSERT_TRUE(welcome) << "the pane still shows " << pane->topViewController()->title();
    EXPECT_EQ(welcome->guide, NumerologyMainMenuViewController::welcomeGuide);
}

TEST(NumerologyEntry, SplitsAtTheFirstBlank) {
    struct Case {
        const char* entry;
        unsigned number;
        const char* letter;
        const char* attribute;
    };
    const Case cases[] = {
        {"7 LifePath", 7, "", "LifePath"},
        {"11 Day", 11, "", "Day"},
        {"A Letter", 0, "A", "Letter"},
        {"22", 22, "", ""},
        {"", 0, "", ""},
        {"3x Month", 3, "", "Month"},
        {"99999999999 Day", 999999, "", "Day"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto parsed = NumerologyEntry::parse(c.entry);
        EXPECT_EQ(parsed.number, c.number);
        EXPECT_EQ(parsed.letter, c.letter);
        EXPECT_EQ(parsed.attribute, c.attribute);
    }
}

} // namespace

namespace {

// The help buttons of the menu and of the forecast screen show their own guides.
TEST_F(NumerologyScreensTest, HelpShowsTheSectionsGuide) {
    const std::pair<NumerologyScreenFixture::RootFactory, const char*> cases[] = {
        {[] {
             return std::make_shared<ui::NavigationController>(
                 NumerologyStoryboard::instantiateNumerologyMenu());
         },
         "Your Numerology"},
        {[] {
             const auto standIn = [](const std::string&) { return std::make_shared<ui::ViewController>(); };
             return std::make_shared<ui::NavigationController>(NumerologyStoryboard::instantiateForecast(
                 std::make_shared<TarotStoryboard>(standIn,
                                                   [] { return std::make_shared<ui::ViewController>(); }),
                 standIn));
         },
         "Your Forecast"},
    };
    for (const auto& [root, title] : cases) {
        SCOPED_TRACE(title);
        show(root);
        ASSERT_TRUE(tapRightBarButton());
        auto guide = std::dynamic_pointer_cast<HelpPopUpViewController>(driver->window().frontController());
        ASSERT_TRUE(guide);
        EXPECT_EQ(guide->titleLabel->text(), title);
        EXPECT_GT(guide->bodyView->text().size(), 200u);
    }
}

} // namespace
