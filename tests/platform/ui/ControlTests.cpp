/*
 * Drives a carousel, a picker, a slider, a segmented control, a date picker and a web view through
 * the testing AppDriver as a user would, then checks the state each control ends in. Each test
 * builds a Controls fixture, whose constructor launches a single-screen app. Its `add` names each
 * control and puts it on the root view, so the driver can reach it by name or view ID with swipe,
 * tap, select and value events. Items acts as data source and delegate for both the carousel and
 * the picker, and it records their selections in one vector. The web view test instead keeps the
 * fetch callbacks and fires them by hand, draining the main run loop between steps.
 */
#include "platform/foundation/Calendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/CarouselView.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

using namespace ui;
using foundation::Json;

namespace {

// Data source and delegate for both a five-item carousel and a two-component picker; carousel
// indices and encoded picker choices go into the same `selected` vector, so a test reads one list
// whichever control it drove.
class Items : public CarouselDataSource,
              public CarouselDelegate,
              public PickerViewDataSource,
              public PickerViewDelegate {
  public:
    // Picker choices are stored as component × 100 + row, so row 11 of component 1 becomes 111.
    std::vector<std::size_t> selected;
    // Reported as 1 or 0 for CarouselOption::Wrap; the wrapping test sets it before attaching the
    // data source and reloading.
    bool wraps = false;
    std::size_t numberOfItemsInCarousel(CarouselView&) override { return 5; }
    std::shared_ptr<View> viewForItemAtIndex(CarouselView&, std::size_t,
                                             std::shared_ptr<View> reusing) override {
        // Hands back the view the carousel offers for reuse when there is one; every item is 100
        // wide and 160 tall, and the frame checks in the tests depend on that size.
        return reusing ? reusing : std::make_shared<View>(Rect{0, 0, 100, 160});
    }
    void carouselDidSelectItemAtIndex(CarouselView&, std::size_t index) override {
        selected.push_back(index);
    }
    // Fixes the fade options at 0.5, 2.5 and 0.1 so the tests can compute expected alphas; any
    // other option keeps the carousel's own default `value`.
    double carouselValueForOption(CarouselView&, CarouselOption option, double value) override {
        if (option == CarouselOption::FadeMax)
            return 0.5;
        if (option == CarouselOption::FadeRange)
            return 2.5;
        if (option == CarouselOption::FadeMinAlpha)
            return 0.1;
        if (option == CarouselOption::Wrap)
            return wraps ? 1 : 0;
        return value;
    }
    std::size_t numberOfComponentsInPickerView(PickerView&) override { return 2; }
    // Component 0 has only rows 0 to 2, which makes the row-3 selection in ValuesChosenOnThePage
    // out of range.
    std::size_t numberOfRowsInComponent(PickerView&, std::size_t c) override { return c == 0 ? 3 : 12; }
    std::string titleForRow(PickerView&, std::size_t row, std::size_t) override {
        return std::to_string(row);
    }
    void didSelectRow(PickerView&, std::size_t row, std::size_t component) override {
        selected.push_back(component * 100 + row);
    }
};

// `root` is declared before `driver` so it is already built when the driver's initializer hands it
// to the SingleScreenDelegate; with the members reordered, the delegate would get an empty
// pointer.
struct Controls {
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    testing::AppDriver driver{std::make_shared<testing::SingleScreenDelegate>(root)};
    Controls() { driver.launch(); }
    // Names the view before adding it, because the driver's swipe calls find controls by that
    // name; it returns the pointer with its concrete type, so tests keep the control's own API.
    template <typename T> std::shared_ptr<T> add(std::shared_ptr<T> v, std::string name) {
        v->setName(std::move(name));
        root->view()->addSubview(v);
        return v;
    }
};

} // namespace

TEST(Controls, CarouselCentresFadesAndMovesWithoutWrapping) {
    Controls c;
    auto items = std::make_shared<Items>();
    auto carousel = c.add(std::make_shared<CarouselView>(Rect{0, 0, 320, 200}), "carousel");
    carousel->setDataSource(items);
    carousel->setDelegate(items);
    carousel->reloadData();
    // A 320 × 200 carousel with 100 × 160 items centres the current one at x = (320 − 100) / 2 =
    // 110 and y = (200 − 160) / 2 = 20; the frame checked belongs to the item's superview, the
    // container the carousel places.
    EXPECT_EQ(carousel->itemViewAtIndex(0)->superview()->frame(), (Rect{110, 20, 100, 160}))
        << "the current item in the middle";
    // Item 1 is one item from centre, 0.5 past FadeMax; the expected 0.82 equals 1 − (0.5 / 2.5) ×
    // (1 − 0.1), a straight fade over FadeRange down to FadeMinAlpha.
    EXPECT_DOUBLE_EQ(carousel->itemViewAtIndex(1)->superview()->alpha(), 0.82)
        << "half an item past the fade limit";
    // Item 4 is four items away, beyond 0.5 + 2.5, so it sits at the 0.1 floor; with wrapping off
    // it is not brought round beside item 0.
    EXPECT_DOUBLE_EQ(carousel->itemViewAtIndex(4)->superview()->alpha(), 0.1);
    EXPECT_TRUE(c.driver.swipe("carousel", "right"));
    EXPECT_EQ(carousel->currentItemIndex(), 0u) << "no wrapping past the first item";
    EXPECT_TRUE(c.driver.swipe("carousel", "left"));
    EXPECT_EQ(carousel->currentItemIndex(), 1u);
    // A select event addressed by view ID jumps straight to item 3, and it is the only selection
    // the delegate hears; the swipes before it moved the current item without a selection call.
    EXPECT_TRUE(c.driver.send({{"type", "select"}, {"id", carousel->viewID()}, {"row", 3}}));
    EXPECT_EQ(carousel->currentItemIndex(), 3u);
    EXPECT_EQ(items->selected, std::vector<std::size_t>{3});
}

// A carousel that wraps is a ring: swiped past either end it goes on round, and the items of the
// far end stand beside the current one on the near side, not beyond the other end.
TEST(Controls, AWrappingCarouselShowsItsLastItemsLeftOfTheFirst) {
    Controls c;
    auto items = std::make_shared<Items>();
    items->wraps = true;
    auto carousel = c.add(std::make_shared<CarouselView>(Rect{0, 0, 320, 200}), "carousel");
    carousel->setDataSource(items);
    carousel->setDelegate(items);
    carousel->reloadData();
    // Reads the x of the container that holds an item, after the carousel has laid itself out
    // again for the last swipe.
    const auto x = [&](std::size_t index) {
        return carousel->itemViewAtIndex(index)->superview()->frame().x();
    };
    const struct {
        const char* swipe;
        std::size_t current;
        std::size_t left;
        std::size_t right;
    } steps[] = {{nullptr, 0, 4, 1}, {"right", 4, 3, 0}, {"left", 0, 4, 1}, {"left", 1, 0, 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.current);
        if (step.swipe) {
            EXPECT_TRUE(c.driver.swipe("carousel", step.swipe));
        }
        EXPECT_EQ(carousel->currentItemIndex(), step.current);
        EXPECT_DOUBLE_EQ(x(step.current), 110);
        EXPECT_DOUBLE_EQ(x(step.left), 10) << "one item to the left";
        EXPECT_DOUBLE_EQ(x(step.right), 210) << "one item to the right";
    }
}

TEST(Controls, ValuesChosenOnThePage) {
    Controls c;
    auto items = std::make_shared<Items>();
    auto picker = c.add(std::make_shared<PickerView>(), "picker");
    picker->setDataSource(items);
    picker->setDelegate(items);
    auto slider = c.add(std::make_shared<Slider>(Rect{0, 220, 200, 30}), "slider");
    slider->setMaximumValue(10);
    auto segments = c.add(
        std::make_shared<SegmentedControl>(std::vector<std::string>{"A", "B"}, Rect{0, 260, 200, 30}), "seg");
    auto time = c.add(std::make_shared<DatePicker>(Rect{0, 300, 320, 100}), "time");
    time->setMode(DatePickerMode::Time);
    auto calendar = foundation::Calendar::current();
    auto day = calendar.components(time->date());
    int changes = 0;
    // Counts ValueChanged from three controls; the picker is left out because its choices land in
    // `items->selected` instead.
    for (Control* control : std::initializer_list<Control*>{slider.get(), segments.get(), time.get()})
        control->addAction(ControlEvent::ValueChanged, [&](Control&) { ++changes; });

    EXPECT_TRUE(c.driver.send({{"type", "select"}, {"id", picker->viewID()}, {"section", 1}, {"row", 11}}));
    // Component 0 has no row 3, so the send's result goes unchecked; the selection stays at row 0
    // and nothing is added to `selected`.
    c.driver.send({{"type", "select"}, {"id", picker->viewID()}, {"section", 0}, {"row", 3}});
    EXPECT_EQ(picker->selectedRowInComponent(0), 0) << "no such row";
    EXPECT_EQ(picker->selectedRowInComponent(1), 11);
    EXPECT_EQ(items->selected, std::vector<std::size_t>{111});
    // 42 is above the maximum of 10 set earlier, so the slider keeps 10.
    EXPECT_TRUE(c.driver.send({{"type", "value"}, {"id", slider->viewID()}, {"value", 42}}));
    EXPECT_EQ(slider->value(), 10) << "kept within the maximum";
    EXPECT_TRUE(
        c.driver.send({{"type", "tap"}, {"x", 150}, {"y", 275}})); // the right half: the second segment
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    // In time mode, "07:45" sets only the hour and minute; the year, month and day captured before
    // the change must come through unchanged.
    EXPECT_TRUE(c.driver.send({{"type", "value"}, {"id", time->viewID()}, {"value", "07:45"}}));
    auto chosen = calendar.components(time->date());
    EXPECT_EQ((std::vector<int>{chosen.year, chosen.month, chosen.day, chosen.hour, chosen.minute}),
              (std::vector<int>{day.year, day.month, day.day, 7, 45}))
        << "a time keeps the day";
    // An unreadable time string and seconds values of ±1e20 are all refused by the driver.
    EXPECT_FALSE(c.driver.send({{"type", "value"}, {"id", time->viewID()}, {"value", "7 o'clock"}}));
    for (double seconds : {1e20, -1e20})
        EXPECT_FALSE(c.driver.send({{"type", "value"}, {"id", time->viewID()}, {"value", seconds}}))
            << seconds;
    // One change each from the slider, the segmented control and the accepted time; the three
    // refused values add none.
    EXPECT_EQ(changes, 3);
}

// A page the app fetches itself starts loading at once and ends as its fetch does, shown with its
// address as the base; a fetch that lands after another load began changes nothing.
TEST(Controls, AFetchedPageLoadsAsItsFetchEnds) {
    // Logs delegate calls in order, with a failure logged as its error text, so one vector
    // comparison checks both the order and the error.
    struct Journal final : ui::WebViewDelegate {
        std::vector<std::string> seen;
        void webViewDidStartLoad(ui::WebView&) override { seen.push_back("start"); }
        void webViewDidFinishLoad(ui::WebView&) override { seen.push_back("finish"); }
        void webViewDidFailLoad(ui::WebView&, const std::string& error) override { seen.push_back(error); }
    };
    auto& loop = foundation::RunLoop::main();
    const auto journal = std::make_shared<Journal>();
    const auto view = std::make_shared<ui::WebView>();
    view->setDelegate(journal);
    ui::WebView::PageLoaded loaded;
    ui::WebView::PageFailed failed;
    // Receives the fetch callbacks and stores them instead of fetching, so the test decides when
    // and how each load ends; every loadFetchedPage overwrites what was stored before.
    const auto keep = [&](ui::WebView::PageLoaded l, ui::WebView::PageFailed f) {
        loaded = std::move(l);
        failed = std::move(f);
    };
    view->loadFetchedPage("http://127.0.0.1:1/page", keep);
    loop.runUntilIdle();
    EXPECT_EQ(journal->seen, std::vector<std::string>{"start"});
    EXPECT_TRUE(view->isLoading());
    // Completing the fetch with HTML ends the load; the page must show that HTML with the fetched
    // address as its base URL.
    loaded("<h1>Page</h1>");
    loop.runUntilIdle();
    EXPECT_EQ(journal->seen, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(view->html(), "<h1>Page</h1>");
    EXPECT_EQ(view->baseURL(), "http://127.0.0.1:1/page");
    EXPECT_FALSE(view->isLoading());

    journal->seen.clear();
    view->loadFetchedPage("http://127.0.0.1:1/old", keep);
    // Copies the first load's success callback before the second loadFetchedPage makes `keep`
    // overwrite `loaded` and `failed`.
    const auto stale = loaded;
    view->loadFetchedPage("http://127.0.0.1:1/page", keep);
    // The stale callback belongs to a load that has been replaced, so its HTML never shows; the
    // failure belongs to the current load, so its text reaches the delegate and loading stops with
    // no HTML. The journal holds one start for the two loads begun before the loop was drained.
    stale("<h1>Old</h1>");
    failed("HTTP status 403");
    loop.runUntilIdle();
    EXPECT_EQ(journal->seen, (std::vector<std::string>{"start", "HTTP status 403"}));
    EXPECT_EQ(view->html(), "");
    EXPECT_FALSE(view->isLoading());
}
