/*
 * Tests the placeholder text view's hint label inside the app shell. The label shows at full alpha
 * only while the text is empty, whether the user types or the code sets the text. It sits behind
 * the other subviews and is absent when the hint is empty. A last test checks that a table keeps a
 * progress overlay as its frontmost subview through reloads and added subviews.
 */
#include "AppShellTest.h"
#include "app/UIPlaceHolderTextView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"

namespace {

class PlaceHolderTest : public AppShellTest {
  protected:
    // The view is named "notes" so the driver can find it and type into it. It is laid out before
    // it is returned, so the label exists when the test checks it.
    std::shared_ptr<UIPlaceHolderTextView> addTextView(const std::string& placeholder) {
        auto textView = std::make_shared<UIPlaceHolderTextView>(ui::Rect{10, 60, 300, 120});
        textView->setName("notes");
        textView->setPlaceholder(placeholder);
        frontScreen()->view()->addSubview(textView);
        textView->layoutIfNeeded();
        return textView;
    }

    // -1 marks a missing label, so it cannot be mistaken for a hidden (0) or shown (1) label.
    static double hintAlpha(const UIPlaceHolderTextView& textView) {
        return textView.placeHolderLabel() ? textView.placeHolderLabel()->alpha() : -1;
    }
};

// The hint shows while the text is empty, whether the user types or the code sets the text.
TEST_F(PlaceHolderTest, HintShowsOnlyWhileEmpty) {
    startAndLaunch();
    const auto textView = addTextView("Write your question here");
    ASSERT_TRUE(textView->placeHolderLabel());
    EXPECT_EQ(textView->placeHolderLabel()->text(), "Write your question here");
    EXPECT_EQ(textView->placeHolderLabel()->tag(), UIPlaceHolderTextView::placeHolderLabelTag);
    // The first subview is drawn first, so being at the front of the list puts the label behind
    // everything else.
    EXPECT_EQ(textView->subviews().front(), textView->placeHolderLabel()) << "behind the other subviews";

    struct Step {
        const char* action;
        std::string text;
        double alpha;
    };
    // Steps run in order on one view, each starting from the previous text. The "delete" step
    // types the empty text through the driver.
    const Step steps[] = {
        {"empty", "", 1}, {"type", "W", 0}, {"delete", "", 1}, {"set", "Will it rain?", 0}, {"set", "", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.action) + " '" + step.text + "'");
        // Typing goes through the driver's user-input path; "set" calls setText directly, which
        // must update the hint too.
        if (std::string(step.action) == "type" || std::string(step.action) == "delete") {
            ASSERT_TRUE(driver->type("notes", step.text)) << driver->lastError();
        } else if (std::string(step.action) == "set") {
            textView->setText(step.text);
        }
        EXPECT_EQ(hintAlpha(*textView), step.alpha);
    }
}

// Without a hint nothing is drawn and text changes leave everything as it is.
TEST_F(PlaceHolderTest, EmptyHintDrawsNothing) {
    startAndLaunch();
    const auto textView = addTextView("");
    ASSERT_TRUE(driver->type("notes", "x"));
    textView->setText("");
    textView->layoutIfNeeded();
    EXPECT_FALSE(textView->placeHolderLabel());
    EXPECT_FALSE(textView->viewWithTag(UIPlaceHolderTextView::placeHolderLabelTag));
}

// A table that shows a progress overlay keeps it in front when rows are added under it.
TEST_F(PlaceHolderTest, TableKeepsItsOverlayInFront) {
    // The row count can change, and reloadData re-reads it.
    class Rows : public ui::TableViewDataSource {
      public:
        std::size_t count = 1;
        std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return count; }
        std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
            return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Row");
        }
    };
    startAndLaunch();
    const auto rows = std::make_shared<Rows>();
    const auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 320, 400});
    table->setDataSource(rows);
    frontScreen()->view()->addSubview(table);
    table->reloadData();
    const auto overlay = ui::ProgressOverlay::showOn(*table, false);
    rows->count = 5;
    table->reloadData();
    // A subview added after the overlay must still end up behind it.
    table->addSubview(std::make_shared<ui::View>(ui::Rect{0, 0, 320, 44}));
    EXPECT_EQ(table->subviews().back(), overlay);
}

} // namespace
