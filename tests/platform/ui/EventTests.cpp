/*
 * Drives a launched app through testing::AppDriver and checks touches, gestures, typed edits,
 * table views, alerts, progress overlays, application events and the keyboard, as the page that
 * the driver speaks for sees them. Most tests build a Screen1, which launches the app with a
 * RecordingController as root and lets the test add named views to the root's view. The driver
 * finds views by name or by the text they show, sends events such as taps, scrolls and text edits
 * by view ID, and reports the screen as JSON. Helper delegates record what they are told as
 * strings, so each test compares one expected sequence. held picks a device and orientation, and
 * boxOnWindow gives window-space boxes for layout checks.
 */
#include "TestScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/AppDriver.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TypedEdits.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

using namespace ui;
using uitest::RecordingController;

namespace {

using Lines = std::vector<std::string>;

// A launched app whose root screen is a plain controller the test fills.
struct Screen1 {
    // Shared by the root controller and the app delegate, so one list holds both "root …" and "app
    // …" lines in the order they happened.
    uitest::Journal journal = uitest::makeJournal();
    // Declared after journal and before driver on purpose: members initialise in declaration
    // order, and the driver's initialiser reads both root and journal.
    std::shared_ptr<RecordingController> root = std::make_shared<RecordingController>("root", journal);
    testing::AppDriver driver;

    // Orientations default to portrait only; tests that hold a device in landscape pass
    // OrientationMaskAll so the interface can turn with it.
    explicit Screen1(testing::DriverOptions options = {}, unsigned orientations = OrientationMaskPortrait)
        : driver(std::make_shared<uitest::TestDelegate>(root, journal), options) {
        // Set before launch so the first layout already uses the allowed orientations.
        root->mask = orientations;
        driver.launch();
    }
    // Only valid after launch has loaded the root's view, which the constructor guarantees.
    View& view() { return *root->view(); }
    // Names the view so the driver can find it by name, puts it in front of every view added
    // before it, and returns the same pointer, still typed as T, for further setup.
    template <typename T> std::shared_ptr<T> add(std::shared_ptr<T> v, std::string name) {
        v->setName(std::move(name));
        view().addSubview(v);
        return v;
    }
};

// Two sections: section 0 lists items, and section 1 is a single "more" row 60 points high.
// Selections and deselections are recorded as "select s,r" and "deselect s,r".
class Rows : public TableViewDataSource, public TableViewDelegate {
  public:
    std::vector<std::string> items{"a", "b", "c"};
    Lines events;
    std::size_t numberOfSectionsInTableView(TableView&) override { return 2; }
    // Section 0 follows items, so a commitEditingStyle that erases an entry shrinks it; every
    // other section has one row.
    std::size_t numberOfRowsInSection(TableView&, std::size_t s) override {
        return s == 0 ? items.size() : 1;
    }
    // Cells are dequeued by identifier ("item" or "footer"), so a reused cell keeps its section's
    // style. A new cell is built only when the table has none to hand back, and the reuse check in
    // RowsSectionsSelectionAndEditing relies on this.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
        std::string id = p.section == 0 ? "item" : "footer";
        auto cell = t.dequeueReusableCell(id);
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, id);
        // p.row indexes items unchecked; it stays in range only because the table asks for no more
        // rows than numberOfRowsInSection reported.
        cell->textLabel()->setText(p.section == 0 ? items[p.row] : "more");
        return cell;
    }
    // Section 1 gets an empty title; the content-size checks count a single 22-point header, so
    // that section adds none.
    std::string titleForHeaderInSection(TableView&, std::size_t s) override { return s == 0 ? "Items" : ""; }
    // Only item rows can be deleted, so deleting the "more" row through the driver fails.
    bool canEditRowAtIndexPath(TableView&, IndexPath p) override { return p.section == 0; }
    void commitEditingStyle(TableView& t, TableViewCellEditingStyle, IndexPath p) override {
        // Erases first and then reloads, so the table's row count matches items again. Deleting
        // row 0 of {"a","b","c"} leaves {"b","c"}.
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(p.row));
        t.reloadData();
    }
    // Item rows return -1, which the size checks show coming out at the standard 44 points; the
    // "more" row asks for 60.
    double heightForRowAtIndexPath(TableView&, IndexPath p) override { return p.section == 1 ? 60 : -1; }
    void didSelectRowAtIndexPath(TableView&, IndexPath p) override {
        events.push_back("select " + std::to_string(p.section) + "," + std::to_string(p.row));
    }
    void didDeselectRowAtIndexPath(TableView&, IndexPath p) override {
        events.push_back("deselect " + std::to_string(p.section) + "," + std::to_string(p.row));
    }
};

// Logs each of the three alert callbacks with the button index, so a test can check both the order
// and that all three got the same index.
class AlertJournal : public AlertViewDelegate {
  public:
    Lines events;
    void alertViewClickedButtonAtIndex(AlertView&, long i) override {
        events.push_back("clicked " + std::to_string(i));
    }
    void alertViewWillDismissWithButtonIndex(AlertView&, long i) override {
        events.push_back("will " + std::to_string(i));
    }
    void alertViewDidDismissWithButtonIndex(AlertView&, long i) override {
        events.push_back("did " + std::to_string(i));
    }
};

class RefusingDelegate : public TextFieldDelegate {
  public:
    // Refuses any replacement that contains '!', whether it is one key or a whole typed string.
    bool textFieldShouldChangeCharacters(TextField&, TextRange, const std::string& replacement) override {
        return replacement.find('!') == std::string::npos;
    }
    // Lets the test switch whether Return is accepted; with false, the field's EditingDidEndOnExit
    // action does not fire.
    bool textFieldShouldReturn(TextField&) override { return returns; }
    bool returns = true;
};

// Only device and orientation are set; every other option keeps its default.
testing::DriverOptions held(DeviceKind device, InterfaceOrientation orientation) {
    testing::DriverOptions options;
    options.device = device;
    options.orientation = orientation;
    return options;
}

// The box a view covers on the window once every transform is applied.
Rect boxOnWindow(const View& view) {
    // Starts from bounds (the view's own coordinates) and converts all four corners. Taking the
    // minimum and maximum gives an axis-aligned box even under rotation: a 100 by 150 view turned
    // by pi still yields a 100 by 150 box, with its corners swapped.
    Rect b = view.bounds();
    // Infinities make the first converted corner set all four edges.
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (Point corner : {Point{b.minX(), b.minY()}, Point{b.maxX(), b.minY()}, Point{b.minX(), b.maxY()},
                         Point{b.maxX(), b.maxY()}}) {
        Point p = view.convertToWindow(corner);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Width and height come from the extremes, so they are never negative.
    return {left, top, right - left, bottom - top};
}

} // namespace

TEST(Events, TapsReachOnlyWhatIsOnTopAndEnabled) {
    Screen1 s;
    int taps = 0;
    auto button = s.add(Button::make(ButtonType::System, {10, 10, 100, 40}), "go");
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    // Tapping by name returns true only when a view with that name could be tapped.
    EXPECT_TRUE(s.driver.tap("go"));
    EXPECT_EQ(taps, 1);
    button->setEnabled(false);
    // A disabled button swallows the tap: the count stays at 1.
    s.driver.tap("go");
    EXPECT_EQ(taps, 1) << "disabled";
    button->setEnabled(true);
    // Added after the button, so it sits in front, and its 200 by 100 box covers the button at
    // (10, 10).
    auto cover = s.add(std::make_shared<View>(Rect{0, 0, 200, 100}), "cover");
    // Targets the button itself, but hit-testing at that point finds the cover first.
    s.driver.tap(*button);
    EXPECT_EQ(taps, 1) << "covered";
    // A view that takes no touches is skipped by hit-testing, so the tap falls through to the
    // button below.
    cover->setUserInteractionEnabled(false);
    s.driver.tap(*button);
    EXPECT_EQ(taps, 2) << "a cover that takes no touches lets them through";
    button->setHidden(true);
    // A hidden button cannot be tapped, so the driver reports failure.
    EXPECT_FALSE(s.driver.tap("go"));
}

// A button fires on touch-up however long the finger stayed down, unless a long-press
// recogniser held long enough claims the touch.
TEST(Events, ASlowTapIsATapUnlessALongPressClaimsIt) {
    Screen1 s;
    Lines seen;
    // Sends a raw tap by view ID with a hold time in seconds; on failure the driver's last error
    // is printed.
    auto tapButton = [&](const char* name, double seconds) {
        auto id = s.driver.find(name)->viewID();
        EXPECT_TRUE(s.driver.send({{"type", "tap"}, {"id", id}, {"duration", seconds}}))
            << s.driver.lastError();
    };
    auto plain = s.add(Button::make(ButtonType::System, {10, 10, 100, 40}), "plain");
    plain->addAction(ControlEvent::TouchUpInside, [&](Control&) { seen.push_back("plain"); });
    auto holder = s.add(std::make_shared<View>(Rect{10, 100, 200, 100}), "holder");
    auto press = GestureRecognizer::make(GestureKind::LongPress, [&](GestureRecognizer& g) {
        if (g.state() == GestureState::Began)
            seen.push_back("long press");
    });
    // 0.8 seconds splits the two taps on "held" below: 0.7 seconds stays a button tap, and 0.9
    // seconds lets the recogniser on its superview begin and claim the touch.
    press->setMinimumPressDuration(0.8);
    holder->addGestureRecognizer(press);
    auto held = Button::make(ButtonType::System, {0, 0, 100, 40});
    held->setName("held");
    held->addAction(ControlEvent::TouchUpInside, [&](Control&) { seen.push_back("held"); });
    holder->addSubview(held);

    // 1.5 seconds on "plain" still fires its action, because no long-press recogniser sits on it
    // or on any view above it.
    tapButton("plain", 1.5);
    tapButton("held", 0.7);
    tapButton("held", 0.9);
    // The 0.9-second tap yields only "long press": once the recogniser has claimed the touch, the
    // button's touch-up action does not run.
    EXPECT_EQ(seen, (Lines{"plain", "held", "long press"}));
}

TEST(Events, GesturesOnTheTouchedViewOrItsAncestors) {
    Screen1 s;
    Lines seen;
    auto card = s.add(std::make_shared<View>(Rect{50, 50, 100, 150}), "card");
    // Turned by pi, the card's left points to the window's right.
    card->setTransform(Transform::rotation(std::numbers::pi)); // upside down
    auto swipe = GestureRecognizer::make(GestureKind::Swipe,
                                         [&](GestureRecognizer&) { seen.push_back("swipe left"); });
    // The direction is read in the card's own coordinates.
    swipe->setDirection(SwipeLeft);
    card->addGestureRecognizer(swipe);
    card->addGestureRecognizer(GestureRecognizer::make(GestureKind::Pan, [&](GestureRecognizer& g) {
        if (g.state() == GestureState::Changed)
            seen.push_back("pan " + std::to_string(int(g.translationIn(*g.view()).x)));
    }));
    s.view().addGestureRecognizer(
        GestureRecognizer::make(GestureKind::Tap, [&](GestureRecognizer&) { seen.push_back("tap"); }));
    // A leftward swipe on the window is a rightward swipe for the card, so no recogniser matches
    // and the driver reports failure.
    EXPECT_FALSE(s.driver.swipe("card", "left")) << "seen from the card, a leftward swipe goes right";
    EXPECT_TRUE(s.driver.swipe("card", "right"));
    auto id = card->viewID();
    // The pan moves 30 points right on the window. In the turned card's coordinates that is -30,
    // which the Changed handler records.
    EXPECT_TRUE(s.driver.send({{"type", "pan"}, {"id", id}, {"dx", 30}, {"dy", 0}}));
    // The card has no tap recogniser, so the tap goes to the recogniser on its ancestor, the
    // screen's view.
    EXPECT_TRUE(s.driver.tap("card")) << "the tap recogniser of the screen's view takes taps on the card";
    EXPECT_EQ(seen, (Lines{"swipe left", "pan -30", "tap"}));
}

// Records each replacement offered; refuses one holding '!' or a digit (as a name field does).
class KeyJournal : public TextFieldDelegate, public TextViewDelegate {
  public:
    Lines offered;
    // Refuses '!' and every digit. An empty replacement, such as a Backspace, contains neither, so
    // it is always allowed.
    static bool allowed(const std::string& replacement) {
        return replacement.find_first_of("!0123456789") == std::string::npos;
    }
    // Records each offer as "location+length text", so the test can see where each key was placed.
    bool textFieldShouldChangeCharacters(TextField&, TextRange range,
                                         const std::string& replacement) override {
        offered.push_back(std::to_string(range.location) + "+" + std::to_string(range.length) + " " +
                          replacement);
        return allowed(replacement);
    }
    // Text views record the replacement only; the test checks just how many offers there were.
    bool textViewShouldChangeText(TextView&, TextRange, const std::string& replacement) override {
        offered.push_back(replacement);
        return allowed(replacement);
    }
};

// The page sends what a person types as edits, each key its own replacement of part of the text it
// showed: a key the field refuses alone has no effect and the keys after it land where the person
// typed them; a paste is one replacement, taken or refused whole.
TEST(Events, EachTypedKeyIsOfferedAsItsOwnReplacement) {
    Screen1 s;
    auto field = s.add(std::make_shared<TextField>(Rect{10, 10, 200, 30}), "name");
    auto journal = std::make_shared<KeyJournal>();
    field->setDelegate(journal);
    int changes = 0;
    field->addAction(ControlEvent::EditingChanged, [&](Control&) { ++changes; });

    // "Ann!e 2x" is eight keys. '!' and '2' are refused, leaving "Anne x", and the six accepted
    // keys each fire EditingChanged once.
    ASSERT_TRUE(s.driver.typeKeys("name", "Ann!e 2x")) << s.driver.lastError();
    EXPECT_EQ(field->text(), "Anne x");
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(changes, 6);
    // A refused key changes nothing, so the next key is offered at the same place: 'e' goes at 3
    // after '!' was refused at 3, and 'x' at 5 after '2'.
    EXPECT_EQ(journal->offered,
              (Lines{"0+0 A", "1+0 n", "2+0 n", "3+0 !", "3+0 e", "4+0  ", "5+0 2", "5+0 x"}));

    journal->offered.clear();
    // The paste is offered once, at 6, the end of "Anne x". Its '!' refuses it whole, although the
    // driver still reports that it was delivered.
    EXPECT_TRUE(s.driver.paste("name", "y!z"));
    EXPECT_EQ(field->text(), "Anne x") << "a paste is refused whole";
    EXPECT_EQ(journal->offered, Lines{"6+0 y!z"});
    EXPECT_TRUE(s.driver.paste("name", "yz"));
    EXPECT_EQ(field->text(), "Anne xyz");

    // Positions count the UTF-16 code units of the text the page showed, with the refused key
    // still in it: a selection typed over, then Backspace, after a refused key.
    field->setText("Zoë 😀 ab");
    // Positions count UTF-16 units, and 😀 takes two, so in "1Zoë 😀 ab" the "ab" runs from 8 to 10.
    // The refused "1" is still on the page, and the driver has to map every later position past it
    // into the field's own text.
    const auto edits = foundation::Json::array({
        {{"from", 0}, {"to", 0}, {"text", "1"}},  // refused: "1Zoë 😀 ab" on the page
        {{"from", 8}, {"to", 10}, {"text", "c"}}, // "ab" typed over: "1Zoë 😀 c"
        {{"from", 3}, {"to", 4}, {"text", ""}},   // Backspace after "ë": "1Zo 😀 c"
        {{"from", 8}, {"to", 8}, {"text", "!"}},  // refused
        {{"from", 8}, {"to", 9}, {"text", "d"}},  // over the refused "!" (still shown): "1Zo 😀 cd"
    });
    ASSERT_TRUE(s.driver.send({{"type", "text"}, {"id", field->viewID()}, {"edits", edits}}))
        << s.driver.lastError();
    // Every accepted edit lands, and the refused "1" and "!" never reach the field.
    EXPECT_EQ(field->text(), "Zo 😀 cd");

    // The same in a text view.
    auto text = s.add(std::make_shared<TextView>(Rect{0, 100, 320, 100}), "notes");
    text->setDelegate(journal);
    journal->offered.clear();
    // "no 1 way": the digit is refused, leaving two spaces, and all eight keys are still offered
    // to the delegate.
    ASSERT_TRUE(s.driver.typeKeys("notes", "no 1 way"));
    EXPECT_EQ(text->text(), "no  way");
    EXPECT_EQ(journal->offered.size(), 8U);
    EXPECT_TRUE(text->isFirstResponder());
}

// An input that changes its own text as the keys come (clears itself once full) gets the keys
// after that on the text it holds; one that takes no typing is refused.
TEST(Events, KeysAfterAnInputChangedItsTextLandOnWhatItHolds) {
    Screen1 s;
    auto field = s.add(std::make_shared<TextField>(Rect{10, 10, 200, 30}), "pin");
    Lines entries;
    // Reacts to each accepted key. When the text reaches four bytes (one per digit here) it
    // records the text and clears the field, so the keys that follow land on the empty text.
    field->addAction(ControlEvent::EditingChanged, [&](Control&) {
        if (field->text().size() == 4) {
            entries.push_back(field->text());
            field->setText("");
        }
    });
    // Keys 1 to 4 fill the field and clear it; 5 and 6 then land on "" and give "56".
    ASSERT_TRUE(s.driver.typeKeys("pin", "123456"));
    EXPECT_EQ(entries, Lines{"1234"});
    EXPECT_EQ(field->text(), "56");
    field->setEnabled(false);
    // A disabled input takes no typing: the driver reports failure and the text stays as it was.
    EXPECT_FALSE(s.driver.typeKeys("pin", "7"));
    EXPECT_EQ(field->text(), "56");
}

// The page counts positions in UTF-16 code units, the app in UTF-8 bytes.
TEST(Events, TypedPositionsCountAsThePageCounts) {
    // a is 1 unit and 1 byte, é is 1 unit and 2 bytes, 😀 is 2 units and 4 bytes, b is 1 unit and 1
    // byte: 5 units and 8 bytes in all.
    const std::string text = "aé😀b";
    EXPECT_EQ(utf16Length(text), 5U);
    EXPECT_EQ(byteOffsetOfUnits(text, 0), 0U);
    // Two units, a and é, end at byte 1 + 2 = 3.
    EXPECT_EQ(byteOffsetOfUnits(text, 2), 3U);
    // Unit 3 falls between the two units of 😀, and the offset moves on to byte 7, the end of that
    // character.
    EXPECT_EQ(byteOffsetOfUnits(text, 3), 7U) << "never inside a character";
    EXPECT_EQ(byteOffsetOfUnits(text, 4), 7U);
    EXPECT_EQ(byteOffsetOfUnits(text, 5), 8U);
    // A unit count past the end stops at the text's byte length, 8.
    EXPECT_EQ(byteOffsetOfUnits(text, 99), 8U);
}

TEST(Events, TypingGoesThroughTheDelegateAndIsAnnounced) {
    Screen1 s;
    auto field = s.add(std::make_shared<TextField>(Rect{10, 10, 200, 30}), "name");
    auto delegate = std::make_shared<RefusingDelegate>();
    field->setDelegate(delegate);
    int returns = 0, notes = 0;
    field->addAction(ControlEvent::EditingDidEndOnExit, [&](Control&) { ++returns; });
    // The returned token keeps the observer registered for the rest of the test; notes counts
    // text-change notifications.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        TextField::textDidChangeNotification, [&](const foundation::Notification&) { ++notes; });
    EXPECT_TRUE(s.driver.type("name", "Ann"));
    EXPECT_TRUE(field->isFirstResponder());
    // "Ann!" is one replacement, so the delegate refuses it whole and the text stays "Ann".
    EXPECT_FALSE(s.driver.type("name", "Ann!"));
    EXPECT_EQ(field->text(), "Ann");
    // Only the accepted "Ann" announced a change; the refused one announced nothing.
    EXPECT_EQ(notes, 1);
    EXPECT_TRUE(s.driver.pressReturn("name"));
    delegate->returns = false;
    // With returns false, the delegate declines Return, so EditingDidEndOnExit fires only for the
    // first press.
    s.driver.pressReturn("name");
    EXPECT_EQ(returns, 1);
    // The screen's keyboard entry names the input that has the focus.
    EXPECT_EQ(s.driver.screen()["keyboard"]["id"], field->viewID());
    field->setSecureTextEntry(true);
    // Once entry is secure, the quoted text appears nowhere in the screen JSON.
    EXPECT_EQ(s.driver.screen()["root"].dump().find("\"Ann\""), std::string::npos)
        << "secrets never reach the page";
}

// Plain footers keep their standard height for one line and grow for text that wraps.
TEST(TableViews, APlainFooterIsAsTallAsItsText) {
    // Adds footer text to section 1 only, on top of the two sections Rows already describes.
    struct Footed : Rows {
        std::string footer;
        std::string titleForFooterInSection(TableView&, std::size_t s) override {
            return s == 1 ? footer : "";
        }
    };
    for (const auto& [footer, tall] : std::vector<std::pair<std::string, bool>>{
             {"Short", false},
             {"One great advantage of the readings ordered here is that every reader answers you in writing, "
              "so you can read the reading again whenever you like.",
              true}}) {
        // A fresh app for each case, so neither case's table affects the other.
        Screen1 s;
        auto rows = std::make_shared<Footed>();
        rows->footer = footer;
        auto table = s.add(std::make_shared<TableView>(Rect{0, 0, 320, 400}, TableViewStyle::Plain), "table");
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
        // Subtracts the 22-point header, the three 44-point item rows and the 60-point "more" row;
        // what is left is the footer. "Short" should stay at 22, while the long text must exceed
        // twice 18.
        const double footerHeight = table->contentSize().height - (22 + 3 * 44 + 60);
        if (tall)
            EXPECT_GT(footerHeight, 2 * 18) << "a wrapped footer shows all its lines";
        else
            EXPECT_EQ(footerHeight, 22);
    }
}

TEST(TableViews, RowsSectionsSelectionAndEditing) {
    Screen1 s;
    auto rows = std::make_shared<Rows>();
    auto table = s.add(std::make_shared<TableView>(Rect{0, 0, 320, 400}, TableViewStyle::Plain), "table");
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->reloadData();
    auto first = table->cellForRowAtIndexPath({0, 0});
    // The first item row starts at y 22, right below the 22-point "Items" header.
    EXPECT_EQ(first->frame(), (Rect{0, 22, 320, 44})) << "below the section header";
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 0})->frame().height(), 60);
    // 22 + 3 × 44 + 60 = 214: one header, three item rows and the "more" row.
    EXPECT_EQ(table->contentSize().height, 22 + 3 * 44 + 60);

    // The tap finds the cell by the text it shows, "b", and selects 0,1. Choosing 1,0 then
    // deselects 0,1 before it selects the new row.
    EXPECT_TRUE(s.driver.tap("b")) << s.driver.lastError();
    EXPECT_TRUE(s.driver.selectRow("table", 1, 0));
    EXPECT_EQ(rows->events, (Lines{"select 0,1", "deselect 0,1", "select 1,0"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 0}));

    // Section 1 is not editable, so the delete fails and items keeps all three.
    EXPECT_FALSE(s.driver.deleteRow("table", 1, 0)) << "not editable";
    EXPECT_TRUE(s.driver.deleteRow("table", 0, 0));
    EXPECT_EQ(rows->items, (Lines{"b", "c"}));
    // After the reload, the top item row gets back the very cell object it had before, taken from
    // the reuse queue under "item".
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), first) << "cells are reused by identifier";
    // Section 0 now has two rows, so row 5 cannot be chosen.
    EXPECT_FALSE(s.driver.selectRow("table", 0, 5));
}

// A long list costs a screenful: only the rows within the table's bounds are asked for, put in
// the tree and sent to the page; a scroll hands the cells that left to the rows that came on.
TEST(TableViews, AThousandRowsBuildAndSendOnlyTheRowsOnScreen) {
    // Records every row it is asked for and counts only the cells it had to build, so the test can
    // tell rows that were built from cells that were reused.
    class Thousand : public TableViewDataSource {
      public:
        std::vector<std::size_t> asked;
        std::size_t made = 0;
        std::size_t numberOfRowsInSection(TableView&, std::size_t) override { return 1000; }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
            asked.push_back(p.row);
            auto cell = t.dequeueReusableCell("row");
            if (!cell) {
                cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
                ++made;
            }
            cell->textLabel()->setText("row " + std::to_string(p.row));
            return cell;
        }
    };
    Screen1 s;
    auto rows = std::make_shared<Thousand>();
    auto table = s.add(std::make_shared<TableView>(Rect{0, 0, 320, 440}), "table");
    table->setDataSource(rows);
    table->reloadData();
    // Walks the screen JSON depth first and collects the "row" of each "cell" node, or -1 if the
    // field is absent. walk is a std::function so that it can call itself.
    auto sentRows = [&] {
        std::vector<long long> sent;
        std::function<void(const foundation::Json&)> walk = [&](const foundation::Json& node) {
            if (node.value("type", "") == "cell")
                sent.push_back(node.value("row", -1LL));
            if (node.contains("children"))
                for (const auto& child : node["children"])
                    walk(child);
        };
        walk(s.driver.screen()["root"]);
        return sent;
    };

    // 440 / 44 = 10, so rows 0 to 9 fill the table and nothing more is asked for.
    EXPECT_EQ(rows->asked, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}))
        << "440 points hold ten rows";
    EXPECT_EQ(sentRows(), (std::vector<long long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // 1000 × 44 = 44000. Rows that were never built still count toward the scrollable height.
    EXPECT_EQ(table->contentSize().height, 1000 * 44) << "every row still counts for the scroll";
    // Row 500 is off screen, so it has no cell to return.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 500}), nullptr);

    rows->asked.clear();
    // 44 × 500 = 22000 puts row 500 at the top. Rows 500 to 509 are asked for once each.
    ASSERT_TRUE(s.driver.send({{"type", "scroll"}, {"id", table->viewID()}, {"x", 0}, {"y", 44 * 500}}));
    EXPECT_EQ(rows->asked, (std::vector<std::size_t>{500, 501, 502, 503, 504, 505, 506, 507, 508, 509}));
    EXPECT_EQ(sentRows(), (std::vector<long long>{500, 501, 502, 503, 504, 505, 506, 507, 508, 509}));
    // Still 10: the cells that left with rows 0 to 9 are the ones handed to rows 500 to 509.
    EXPECT_EQ(rows->made, 10u) << "the cells that left are the ones reused";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 500})->frame(), (Rect{0, 44 * 500, 320, 44}));

    // 22 points higher, the view spans 21978 to 22418. Row 499 (21956 to 22000) shows its bottom
    // half and row 509 its top half, so eleven rows are sent.
    ASSERT_TRUE(s.driver.send({{"type", "scroll"}, {"id", table->viewID()}, {"x", 0}, {"y", 44 * 500 - 22}}));
    EXPECT_EQ(sentRows(), (std::vector<long long>{499, 500, 501, 502, 503, 504, 505, 506, 507, 508, 509}))
        << "a row half on screen is shown, in row order";
    // Row 900 is off screen, so choosing it first scrolls it into view and builds its cell.
    EXPECT_TRUE(s.driver.selectRow("table", 0, 900)) << "a row off screen is scrolled to before it is chosen";
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 900})->isSelected());
    // No more than twelve cells are ever built, after three different scroll positions.
    EXPECT_LE(rows->made, 12u);
}

TEST(TableViews, AProgressOverlayStaysInFrontOfNewRows) {
    Screen1 s;
    auto rows = std::make_shared<Rows>();
    auto table = s.add(std::make_shared<TableView>(Rect{0, 0, 320, 400}), "table");
    table->setDataSource(rows);
    table->reloadData();
    // The overlay goes on the table itself, which means a reload must not put the new rows in
    // front of it.
    auto overlay = ProgressOverlay::showOn(*table, true);
    rows->items.push_back("d");
    table->reloadData();
    // The last subview is the frontmost, and after the reload that is still the overlay.
    EXPECT_EQ(table->subviews().back(), overlay);
}

// An empty list says what to do next where its rows would be, below the headers of its empty
// sections, wrapped to the table's width; it goes when rows come and is back when they go.
TEST(TableViews, AnEmptyListShowsItsHintUntilItHasRows) {
    Screen1 s;
    class NoSecondSection : public Rows {
      public:
        // Section 1 reports no rows here, so once items is cleared the whole list is empty.
        std::size_t numberOfRowsInSection(TableView&, std::size_t section) override {
            return section == 0 ? items.size() : 0;
        }
    };
    auto empty = std::make_shared<NoSecondSection>();
    empty->items.clear();
    auto table = s.add(std::make_shared<TableView>(Rect{0, 0, 320, 400}), "table");
    table->setDataSource(empty);
    table->setEmptyHint("You have no favourite spreads yet. Tap Edit, then Add Spread.");
    table->reloadData();
    // The driver finds the hint and the section header by view name, and the hint must be a Label.
    auto hint = std::dynamic_pointer_cast<Label>(s.driver.findByName("emptyHint"));
    ASSERT_TRUE(hint);
    const auto header = s.driver.findByName("sectionHeader");
    ASSERT_TRUE(header);
    // The hint sits below the bottom of the empty section's header, where the rows would be.
    EXPECT_GE(hint->frame().y(), header->frame().maxY());
    EXPECT_GE(hint->frame().x(), 0);
    EXPECT_LE(hint->frame().maxX(), 320);
    EXPECT_GT(hint->textLines().size(), 1u) << "wrapped, not cut";
    // Its height is exactly what its text needs at its width, with 0 meaning no height limit.
    EXPECT_EQ(hint->frame().height(), hint->sizeThatFits({hint->frame().width(), 0}).height);

    empty->items.push_back("a");
    table->reloadData();
    // One row is enough to remove the hint, and clearing items brings it back on the next reload.
    EXPECT_FALSE(s.driver.findByName("emptyHint"));
    empty->items.clear();
    table->reloadData();
    EXPECT_TRUE(s.driver.findByName("emptyHint"));
    // An empty hint removes the label at once, with no reload needed.
    table->setEmptyHint("");
    EXPECT_FALSE(s.driver.findByName("emptyHint"));
}

// A pull far enough starts one refresh, which holds the rows lowered under the spinner until its
// owner ends it; a refresh begun in code tells no one.
TEST(TableViews, APullFarEnoughRefreshesOnceUntilItEnds) {
    Screen1 s;
    auto rows = std::make_shared<Rows>();
    auto table = s.add(std::make_shared<TableView>(Rect{0, 0, 320, 400}, TableViewStyle::Plain), "table");
    table->setDataSource(rows);
    table->reloadData();
    auto refresh = std::make_shared<RefreshControl>();
    int pulls = 0;
    refresh->addAction(ControlEvent::ValueChanged, [&](Control&) { ++pulls; });
    table->setRefreshControl(refresh);
    // A pull is a scroll to a negative y, sent like a user's scroll.
    auto pull = [&](double y) {
        return s.driver.send({{"type", "scroll"}, {"id", table->viewID()}, {"x", 0}, {"y", y}});
    };

    // One point short of pullDistance: no refresh starts, and the rows spring back to 0.
    ASSERT_TRUE(pull(-RefreshControl::pullDistance + 1)) << s.driver.lastError();
    EXPECT_EQ(pulls, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    // Exactly pullDistance starts the refresh. The deeper pull that follows, while it is still
    // refreshing, does not start another.
    pull(-RefreshControl::pullDistance);
    pull(-2 * RefreshControl::pullDistance);
    EXPECT_EQ(pulls, 1) << "one refresh at a time";
    EXPECT_TRUE(refresh->isRefreshing());
    // While refreshing, the rows stay lowered by pullDistance so the spinner shows above them.
    EXPECT_EQ(table->contentOffset().y, -RefreshControl::pullDistance);
    EXPECT_EQ(boxOnWindow(*refresh).minY(), boxOnWindow(*table).minY()) << "the spinner shows above the rows";
    refresh->endRefreshing();
    EXPECT_EQ(table->contentOffset().y, 0);
    // Starting in code lowers the rows again but sends no ValueChanged, so pulls stays at 1.
    refresh->beginRefreshing();
    EXPECT_EQ(pulls, 1);
    EXPECT_EQ(table->contentOffset().y, -RefreshControl::pullDistance);
}

TEST(Alerts, ButtonOrderAndDelegateSequence) {
    struct Case {
        // Each case builds its alert around the journal delegate, so the same lambda shape covers
        // both AlertView and ActionSheet.
        std::function<std::shared_ptr<AlertView>(std::shared_ptr<AlertJournal>)> make;
        std::string pressed;
        long expectedIndex;
    };
    // In an alert the cancel button is index 0 and the others follow ("Two" is 2); with no cancel
    // title, "Only" is 0. In the sheet, the destructive "Erase" is 0, "Keep" is 1 and "Cancel" is
    // 2.
    std::vector<Case> cases = {
        {[](auto d) {
             return std::make_shared<AlertView>("T", "M", d, "Cancel", Lines{"One", "Two"});
         },
         "Cancel", 0},
        {[](auto d) {
             return std::make_shared<AlertView>("T", "M", d, "Cancel", Lines{"One", "Two"});
         },
         "Two", 2},
        {[](auto d) { return std::make_shared<AlertView>("T", "M", d, "", Lines{"Only"}); }, "Only", 0},
        {[](auto d) { return std::make_shared<ActionSheet>("T", d, "Cancel", "Erase", Lines{"Keep"}); },
         "Cancel", 2},
        {[](auto d) { return std::make_shared<ActionSheet>("T", d, "Cancel", "Erase", Lines{"Keep"}); },
         "Erase", 0},
    };
    for (auto& c : cases) {
        // A fresh app for each case, so one alert's dismissal cannot affect the next.
        Screen1 s;
        auto delegate = std::make_shared<AlertJournal>();
        auto alert = c.make(delegate);
        alert->show();
        EXPECT_EQ(s.driver.alert(), alert);
        EXPECT_TRUE(s.driver.tap(c.pressed)) << s.driver.lastError();
        std::string i = std::to_string(c.expectedIndex);
        // Click, will-dismiss and did-dismiss arrive in that order and carry the same index.
        EXPECT_EQ(delegate->events, (Lines{"clicked " + i, "will " + i, "did " + i})) << c.pressed;
        EXPECT_EQ(s.driver.alert(), nullptr);
    }
}

// The cancel button is bold: on the left of two buttons side by side, at the bottom of a stack.
TEST(Alerts, TheCancelButtonIsMarkedAndPlaced) {
    struct Case {
        std::string cancel;
        Lines others;
        long cancelIndex;
        std::string boldTitle;
        std::string leftOrBottom;
    };
    // With no cancel title the index is -1 and no button is bold. A single "OK" is both the bold
    // button and the bottom one.
    std::vector<Case> cases = {
        {"Local Only", {"Use iCloud"}, 0, "Local Only", "Local Only"},
        {"Cancel", {"One", "Two"}, 0, "Cancel", "Cancel"},
        {"OK", {}, 0, "OK", "OK"},
        {"", {"Yes", "No"}, -1, "", "Yes"},
    };
    for (const auto& c : cases) {
        Screen1 s;
        auto alert =
            std::make_shared<AlertView>("T", "M", std::weak_ptr<AlertViewDelegate>(), c.cancel, c.others);
        alert->show();
        EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex) << c.cancel;
        std::shared_ptr<Button> leftOrBottom;
        std::vector<std::shared_ptr<Button>> buttons;
        for (long i = 0; i < alert->numberOfButtons(); ++i)
            buttons.push_back(s.driver.find<Button>(alert->buttonTitleAtIndex(i)));
        Lines bold;
        for (const auto& button : buttons) {
            ASSERT_TRUE(button);
            // A button counts as bold when its font name contains "Bold".
            if (button->font().name().find("Bold") != std::string::npos)
                bold.push_back(button->title());
            // Two buttons sit side by side and the leftmost wins. Any other count is a stack,
            // where the lowest wins (the largest y).
            bool sideBySide = buttons.size() == 2;
            if (!leftOrBottom || (sideBySide ? button->frame().x() < leftOrBottom->frame().x()
                                             : button->frame().y() > leftOrBottom->frame().y()))
                leftOrBottom = button;
        }
        EXPECT_EQ(bold, c.boldTitle.empty() ? Lines{} : Lines{c.boldTitle}) << c.cancel;
        EXPECT_EQ(leftOrBottom->title(), c.leftOrBottom) << c.cancel;
    }
}

// A custom alert is taller than its text, with a picture between the text and the buttons; it stays
// whole where the screen is lower than the alert, and a text longer than the caller planned for
// moves the picture down rather than under it.
TEST(Alerts, ACustomAlertKeepsItsPictureClearAndStaysWholeOnScreen) {
    struct Case {
        DeviceKind device;
        InterfaceOrientation orientation;
        std::string deck;
        Lines others;
    };
    const std::string longName = "The Very Long Name Of A Deck That Takes Two Lines Or More";
    const std::vector<Case> cases = {
        {DeviceKind::IPhone4, InterfaceOrientation::Portrait, "Orchard Tarot", {}},
        {DeviceKind::IPhone5, InterfaceOrientation::Portrait, longName, {}},
        {DeviceKind::IPhone4,
         InterfaceOrientation::LandscapeRight,
         "Orchard Tarot",
         {"Install", "Remind Me Later"}},
        {DeviceKind::IPhone5, InterfaceOrientation::LandscapeRight, longName, {}},
        {DeviceKind::IPad, InterfaceOrientation::LandscapeRight, longName, {"Install", "Remind Me Later"}},
    };
    for (const auto& c : cases) {
        // The device is held as given, and every orientation is allowed so that landscape cases
        // really turn.
        Screen1 s(held(c.device, c.orientation), OrientationMaskAll);
        // The message has three lines, and the long deck name wraps onto more.
        const std::string message = c.deck + "\nadded to Tarot Deck Shop\n($1.99)";
        auto alert = std::make_shared<AlertView>("New Deck Available", message,
                                                 std::weak_ptr<AlertViewDelegate>(), "OK", c.others);
        // Asks for 420 points. The checks below expect exactly that only where the screen is
        // taller than 440 and the name is short.
        alert->setAlertHeight(420);
        // Centred across the alert's width, 100 points down, 150 by 255.
        auto picture = std::make_shared<ImageView>(Rect{alert->alertWidth() / 2 - 75, 100, 150, 255});
        alert->contentView()->addSubview(picture);
        alert->show();
        // Lets the alert finish appearing before anything is measured.
        s.driver.runUntilIdle();
        const std::string where = Screen::deviceName(c.device) + " " + c.deck;
        const Rect screen = s.driver.window().bounds();
        const Rect panel = boxOnWindow(*s.driver.find("alertPanel"));
        // The whole panel lies within the window, even in landscape on a small phone, where the
        // screen is lower than the requested alert height.
        EXPECT_TRUE(panel.minY() >= screen.minY() && panel.maxY() <= screen.maxY() &&
                    panel.minX() >= screen.minX() && panel.maxX() <= screen.maxX())
            << where;
        if (screen.height() > 440 && c.deck != longName) {
            EXPECT_EQ(panel.height(), 420) << where;
        }
        const Rect shown = boxOnWindow(*picture);
        EXPECT_NEAR(shown.midX(), panel.midX(), 1e-6) << where;
        // The driver finds the message view by its text. The picture must start below it, so a
        // longer message pushes the picture down.
        EXPECT_GE(shown.minY(), boxOnWindow(*s.driver.find(message)).maxY()) << where;
        // The picture must end above every button.
        for (long i = 0; i < alert->numberOfButtons(); ++i)
            EXPECT_LE(shown.maxY(), boxOnWindow(*s.driver.find(alert->buttonTitleAtIndex(i))).minY())
                << where;
    }
}

TEST(Alerts, AnAlertControllerRunsTheHandlerAfterItHasGone) {
    Screen1 s;
    Lines seen;
    auto alert = std::make_shared<AlertController>("Title", "Message", AlertControllerStyle::Alert);
    alert->addAction({"OK", AlertActionStyle::Default, [&] {
                          // The handler records whether the root is already back in front when it
                          // runs.
                          seen.push_back(s.driver.window().frontController() == s.root ? "after" : "before");
                      }});
    s.root->presentViewController(alert, true);
    // The alert finishes appearing before it is answered.
    s.driver.runUntilIdle();
    EXPECT_TRUE(s.driver.answerAlert("OK"));
    // "after" shows that the controller was dismissed before its handler ran.
    EXPECT_EQ(seen, (Lines{"after"}));
}

TEST(Overlays, HideAfterADelayOnTheClockAndAllAtOnce) {
    Screen1 s;
    auto timed = ProgressOverlay::showOn(s.view(), true);
    timed->setMode(ProgressOverlayMode::Text);
    timed->setLabelText("Saved");
    // Hides after 3 seconds of the driver's clock, not wall time.
    timed->hide(true, 3);
    auto spinner = ProgressOverlay::showOn(s.view(), true);
    // At 2.9 seconds both overlays remain; at 3.1 only the spinner, which was never told to hide,
    // is left.
    s.driver.advance(2.9);
    EXPECT_EQ(ProgressOverlay::overlaysOn(s.view()).size(), 2u);
    s.driver.advance(0.2);
    EXPECT_EQ(ProgressOverlay::overlaysOn(s.view()),
              (std::vector<std::shared_ptr<ProgressOverlay>>{spinner}));
    // Returns how many overlays it removed, here 1.
    EXPECT_EQ(ProgressOverlay::hideAllOn(s.view(), true), 1u);
    EXPECT_TRUE(ProgressOverlay::overlaysOn(s.view()).empty());
}

// A screen's own overlay goes on that screen even when another is in front, is not stacked while
// one is held, and once stopped (which clears every overlay of the view) can be shown anew.
TEST(Overlays, AScreensOwnOverlayIsShownOnceUntilStopped) {
    Screen1 s;
    // Another controller is put in front, so the next overlay shows that it goes on the root's
    // view regardless.
    s.root->presentViewController(std::make_shared<ViewController>(), false);
    s.driver.runUntilIdle();
    std::shared_ptr<ProgressOverlay> held;
    // Fills held only while it is empty; held then refers to the overlay it shows.
    ProgressOverlay::showWaitingOn(s.view(), held, "Syncing", "Please wait");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->superview(), s.root->view());
    EXPECT_TRUE(held->isSquare());
    const auto first = held;
    // held is already set, so nothing new is shown and the first overlay keeps its "Syncing"
    // label.
    ProgressOverlay::showWaitingOn(s.view(), held, "Again", "Please wait");
    EXPECT_EQ(held, first);
    EXPECT_EQ(first->labelText(), "Syncing");
    EXPECT_EQ(ProgressOverlay::overlaysOn(s.view()).size(), 1u);

    ProgressOverlay::showOn(s.view(), false);
    // Stopping through the screen clears every overlay on its view, including the one just shown,
    // and empties held.
    ProgressOverlay::hideAllOn(*s.root, held);
    EXPECT_FALSE(held);
    EXPECT_TRUE(ProgressOverlay::overlaysOn(s.view()).empty());
    // With held empty again, a new overlay is shown carrying the new label.
    ProgressOverlay::showWaitingOn(s.view(), held, "Again", "Please wait");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->labelText(), "Again");
}

// Stopped through its screen, the overlay goes with every other one on the screen's view; a screen
// whose view was never loaded is not loaded for it.
TEST(Overlays, AnOverlayStoppedThroughItsScreenLeavesAnUnloadedViewAlone) {
    Screen1 s;
    std::shared_ptr<ProgressOverlay> held;
    ProgressOverlay::showWaitingOn(s.view(), held, "Syncing", "Please wait");
    ProgressOverlay::showOn(s.view(), false);
    ProgressOverlay::hideAllOn(*s.root, held);
    EXPECT_FALSE(held);
    EXPECT_TRUE(ProgressOverlay::overlaysOn(s.view()).empty());

    const auto unloaded = std::make_shared<ViewController>();
    // The controller's view was never loaded, and stopping its overlays must not load it.
    ProgressOverlay::hideAllOn(*unloaded, held);
    EXPECT_FALSE(unloaded->isViewLoaded());
}

// An app that is not running is launched by what opens it, which it finds in its launch options;
// a URL also reaches the delegate, before the app becomes active, as the activation routes it.
TEST(ApplicationEvents, WhatOpensAnAppThatIsNotRunningLaunchesIt) {
    // Each case starts from an app that was never launched: the driver below is built without a
    // launch call.
    const struct {
        foundation::Json event;
        Lines seen;
    } cases[] = {
        {{{"type", "url"}, {"url", "app://open/thing"}},
         {"app launch {\"sourceApplication\":\"\",\"url\":\"app://open/thing\"}", "app url app://open/thing",
          "app active"}},
        {{{"type", "push"}, {"payload", {{"url", "app://x"}}}},
         {"app launch {\"remoteNotification\":{\"url\":\"app://x\"}}", "app active"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.event.dump());
        auto journal = uitest::makeJournal();
        testing::AppDriver driver(std::make_shared<uitest::TestDelegate>(
            std::make_shared<RecordingController>("root", journal), journal));
        ASSERT_TRUE(driver.send(item.event)) << driver.lastError();
        Lines seen;
        // Keeps only the application delegate's lines and drops the controller's.
        std::copy_if(journal->begin(), journal->end(), std::back_inserter(seen),
                     [](const std::string& line) { return line.starts_with("app "); });
        EXPECT_EQ(seen, item.seen);
        EXPECT_EQ(driver.application().state(), ApplicationState::Active);
    }
}

TEST(ApplicationEvents, LifeCycleAndOutsideEventsInOrder) {
    Screen1 s;
    // Drops the launch lines, so the check below starts with the first background.
    s.journal->clear();
    // Each outside event arrives while the app is in the background. The expected log shows
    // foreground, then the event, then active.
    s.driver.background();
    s.driver.openURL("app://open/thing");
    s.driver.background();
    s.driver.push({{"url", "app://x"}});
    s.driver.background();
    s.driver.application().deliverLocalNotification({{"alertBody", "Today"}});
    EXPECT_EQ(s.driver.screen()["notifications"].size(), 1u);
    EXPECT_TRUE(s.driver.send({{"type", "notification"}, {"index", 0}}));
    // A notification opens once; sending the same index again fails.
    EXPECT_FALSE(s.driver.send({{"type", "notification"}, {"index", 0}})) << "opened once";
    // The shake reaches the root controller, which logs "root shake".
    s.driver.shake();
    EXPECT_EQ(*s.journal,
              (Lines{"app resign", "app background", "app foreground", "app url app://open/thing",
                     "app active", "app resign", "app background", "app foreground",
                     "app push {\"url\":\"app://x\"}", "app active", "app resign", "app background",
                     "app foreground", "app local {\"alertBody\":\"Today\"}", "app active", "root shake"}));
    EXPECT_TRUE(s.driver.application().openURL("https://example.com"));
    // An https URL is accepted and a file URL refused; only the accepted one is listed in
    // openedURLs.
    EXPECT_FALSE(s.driver.application().openURL("file:///etc/passwd"));
    EXPECT_EQ(s.driver.screen()["openedURLs"], foundation::Json::array({"https://example.com"}));
}

// The keyboard rises for a focused input, stays up while the focus moves from one input to the
// next, and goes when no input has the focus, however it lost it.
TEST(Keyboard, RisesForAFocusedInputAndGoesWhenNoneHasIt) {
    Screen1 s;
    Lines seen;
    auto& centre = foundation::NotificationCenter::defaultCenter();
    // The tokens keep both observers registered for the whole test.
    auto shown = centre.addObserver(Keyboard::didShowNotification,
                                    [&](const foundation::Notification&) { seen.push_back("shown"); });
    auto hiding = centre.addObserver(Keyboard::willHideNotification,
                                     [&](const foundation::Notification&) { seen.push_back("hiding"); });
    auto editor = s.add(std::make_shared<View>(Rect{0, 0, 320, 300}), "editor");
    auto text = std::make_shared<TextView>(Rect{0, 0, 320, 200});
    text->setName("text");
    editor->addSubview(text);
    auto field = s.add(std::make_shared<TextField>(Rect{10, 400, 300, 30}), "field");

    ASSERT_TRUE(s.driver.type("text", "Dear Ann"));
    ASSERT_TRUE(s.driver.type("field", "Ann"));
    // The focus moved from the text view to the field, so the keyboard was shown once and never
    // hid in between.
    EXPECT_EQ(seen, Lines{"shown"}) << "the focus moved between inputs";
    // Blurring the field leaves no input focused, which hides the keyboard.
    ASSERT_TRUE(s.driver.send({{"type", "blur"}, {"id", field->viewID()}})) << s.driver.lastError();
    EXPECT_TRUE(s.driver.tap("text"));
    // Removing the editor takes the focused text view out of the window; the keyboard goes, as it
    // did on the blur.
    editor->removeFromSuperview();
    s.driver.runUntilIdle();
    EXPECT_EQ(seen, (Lines{"shown", "hiding", "shown", "hiding"}));
    // With no input focused, the screen JSON has no keyboard entry.
    EXPECT_FALSE(s.driver.screen().contains("keyboard"));
}

// It covers the bottom of the screen, as high as the device's keyboard in the interface's
// orientation, and rises from below the screen.
TEST(Keyboard, CoversTheBottomOfEachDevice) {
    struct Case {
        DeviceKind device;
        InterfaceOrientation orientation;
        Rect up;
    };
    // up is the keyboard at rest against the screen's bottom edge: 264 + 216 = 480 on the portrait
    // phone, and 158 + 162 = 320 on the landscape one.
    const std::vector<Case> cases = {
        {DeviceKind::IPhone4, InterfaceOrientation::Portrait, {0, 264, 320, 216}},
        {DeviceKind::IPhone5, InterfaceOrientation::LandscapeRight, {0, 158, 568, 162}},
        {DeviceKind::IPad, InterfaceOrientation::LandscapeRight, {0, 416, 1024, 352}},
    };
    for (const auto& c : cases) {
        Screen1 s(held(c.device, c.orientation), OrientationMaskAll);
        std::vector<Keyboard::Frames> frames;
        auto shown = foundation::NotificationCenter::defaultCenter().addObserver(
            Keyboard::didShowNotification, [&](const foundation::Notification& note) {
                // The notification's object holds the frames; std::any_cast throws
                // std::bad_any_cast if it holds any other type.
                frames.push_back(std::any_cast<Keyboard::Frames>(note.object));
            });
        s.add(std::make_shared<TextField>(Rect{10, 10, 200, 30}), "field");
        ASSERT_TRUE(s.driver.tap("field"));
        ASSERT_EQ(frames.size(), 1u) << Screen::deviceName(c.device);
        EXPECT_EQ(frames[0].frameEnd, c.up) << Screen::deviceName(c.device);
        // It begins one keyboard height lower, just below the bottom of the screen, and rises from
        // there.
        EXPECT_EQ(frames[0].frameBegin, c.up.offsetBy(0, c.up.height())) << Screen::deviceName(c.device);
        EXPECT_EQ(Keyboard::height(frames[0]), c.up.height());
    }
}
