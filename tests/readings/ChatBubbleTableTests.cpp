/*
 * Drives the chat bubble table with a fixed list of bubbles and checks what it lays out. The list
 * is handed over through the data source. Reloading turns the bubbles into sections, each with a
 * header row 0 and a bubble row 1, plus a section for the typing bubble when one is set. The tests
 * read back section and row counts, header and label texts, row heights and frames. Some steps
 * queue work on the main run loop, so tests drain it with runUntilIdle before checking positions.
 */
#include "TemporaryContainer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Bitmap.h"
#include "platform/services/PngCodec.h"
#include "platform/ui/Label.h"
#include "readings/screens/UIBubbleHeaderTableViewCell.h"
#include "readings/screens/UIBubbleTableView.h"
#include "readings/screens/UIBubbleTableViewCell.h"

#include <gtest/gtest.h>

namespace {

using foundation::Date;

// Hands the table a fixed list of bubbles; a null entry is a row left out.
class BubbleList final : public UIBubbleTableViewDataSource {
  public:
    // Counts how often the table asks for its rows; when reloadWhileAsked is set, it reloads that
    // table from inside the call to test re-entry.
    std::size_t rowsForBubbleTable(UIBubbleTableView&) override {
        ++asked;
        if (reloadWhileAsked) {
            reloadWhileAsked->reloadData();
        }
        return bubbles.size();
    }
    std::shared_ptr<NSBubbleData> bubbleTableViewDataForRow(UIBubbleTableView&, std::size_t row) override {
        // Returns null for a null entry, which the table must skip.
        return bubbles[row];
    }
    std::vector<std::shared_ptr<NSBubbleData>> bubbles;
    std::shared_ptr<UIBubbleTableView> reloadWhileAsked;
    int asked = 0;
};

std::shared_ptr<ui::Image> picture(int width, int height) {
    // Encodes a blank bitmap to PNG and decodes it back, giving an image of the requested size in
    // points.
    return ui::Image::fromData(*services::PngCodec::encode(services::Bitmap(width, height)));
}

class ChatBubbleTableTest : public ::testing::Test {
  protected:
    void SetUp() override { table->setBubbleDataSource(source); }
    // Answers the header label's text for a header cell and the bubble label's text for a bubble
    // cell. It answers "?" for any other cell, including a bubble whose custom view is not a
    // label.
    std::string textOf(std::size_t section, std::size_t row) const {
        const auto cell = table->cellForRowAtIndexPath({section, row});
        if (const auto header = std::dynamic_pointer_cast<UIBubbleHeaderTableViewCell>(cell)) {
            return header->label->text();
        }
        const auto bubble = std::dynamic_pointer_cast<UIBubbleTableViewCell>(cell);
        const auto label = bubble ? std::dynamic_pointer_cast<ui::Label>(bubble->customView) : nullptr;
        return label ? label->text() : "?";
    }

    TemporaryContainer container;
    std::shared_ptr<UIBubbleTableView> table = UIBubbleTableView::make({0, 0, 320, 400});
    std::shared_ptr<BubbleList> source = std::make_shared<BubbleList>();
    Date noon = TemporaryContainer::localDate(2017, 6, 14, 12, 0);
};

TEST_F(ChatBubbleTableTest, AnEmptyConversationHasOnlyTheTypingRow) {
    // With no bubbles and no typing bubble the table has no sections; scrolling and reloading a
    // missing row must then do nothing harmful, even after queued work runs.
    table->reloadData();
    EXPECT_EQ(table->numberOfSections(), 0u);
    table->scrollToLastMessage();
    table->reloadBubbleRow(3);
    foundation::RunLoop::main().runUntilIdle();
    table->typingBubble = TypingSomeone;
    // The typing bubble alone forms one section of one row, with no header.
    table->reloadData();
    EXPECT_EQ(table->numberOfSections(), 1u);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1u);
}

TEST_F(ChatBubbleTableTest, BubblesAreOrderedByDateEachUnderItsOwnHeader) {
    // The null entry drops out, leaving three bubbles. Sorting by date puts "first", a minute
    // earlier, ahead; "second" and "third" share a time and keep their list order.
    source->bubbles = {NSBubbleData::dataWithText("second", noon, BubbleSideMine), nullptr,
                       NSBubbleData::dataWithText("third", noon, BubbleSideSomeone),
                       NSBubbleData::dataWithText("first", noon.addingTimeInterval(-60), BubbleSideSomeone)};
    table->reloadData();
    ASSERT_EQ(table->numberOfSections(), 3u);
    std::vector<std::string> shown;
    for (std::size_t section = 0; section < 3; ++section) {
        ASSERT_EQ(table->numberOfRowsInSection(section), 2u);
        shown.push_back(textOf(section, 0) + "|" + textOf(section, 1));
    }
    // Only the earliest header shows the formatted time; the headers after it at the same minute
    // show three spaces.
    EXPECT_EQ(shown, (std::vector<std::string>{"Jun 14, 2017, 11:59 AM|first", "   |second", "   |third"}));
}

TEST_F(ChatBubbleTableTest, RowHeightsFollowTheContentAndAvatars) {
    const auto line = NSBubbleData::dataWithText("Hello", noon, BubbleSideSomeone);
    source->bubbles = {line};
    table->reloadData();
    const double content = line->view()->frame().height();
    EXPECT_GT(content, 0);
    // A bubble row is its content height plus 16, and a header row is 28.
    EXPECT_DOUBLE_EQ(table->heightForRowAtIndexPath(*table, {0, 1}), content + 16);
    EXPECT_DOUBLE_EQ(table->heightForRowAtIndexPath(*table, {0, 0}), 28);
    table->showAvatars = true;
    table->typingBubble = TypingMine;
    // With avatars shown, a one-line bubble grows to 52, the same height as the typing row that
    // now follows in section 1.
    EXPECT_DOUBLE_EQ(table->heightForRowAtIndexPath(*table, {0, 1}), 52);
    EXPECT_DOUBLE_EQ(table->heightForRowAtIndexPath(*table, {1, 0}), 52);
}

TEST_F(ChatBubbleTableTest, BubblesSitOnTheirSideBesideTheirAvatar) {
    source->bubbles = {NSBubbleData::dataWithText("mine", noon, BubbleSideMine),
                       NSBubbleData::dataWithText("theirs", noon, BubbleSideSomeone)};
    table->showAvatars = true;
    table->reloadData();
    table->layoutIfNeeded();
    const auto mine = std::dynamic_pointer_cast<UIBubbleTableViewCell>(table->cellForRowAtIndexPath({0, 1}));
    const auto theirs =
        std::dynamic_pointer_cast<UIBubbleTableViewCell>(table->cellForRowAtIndexPath({1, 1}));
    ASSERT_TRUE(mine && theirs && mine->avatarImage && theirs->avatarImage);
    // In the 320-point table, their avatar sits 2 from the left and mine at 320 - 52 = 268. Each
    // bubble starts 2 points past its avatar, at 54 from its own edge.
    EXPECT_DOUBLE_EQ(theirs->avatarImage->frame().x(), 2);
    EXPECT_DOUBLE_EQ(mine->avatarImage->frame().x(), 320 - 52);
    EXPECT_DOUBLE_EQ(theirs->bubbleImage->frame().x(), 54);
    EXPECT_DOUBLE_EQ(mine->bubbleImage->frame().maxX(), 320 - 54);
    EXPECT_LT(theirs->bubbleImage->frame().maxX(), mine->bubbleImage->frame().x() + 200);
}

TEST_F(ChatBubbleTableTest, PicturesAreNarrowedTo220Points) {
    // A 440 by 300 picture is scaled by 220 / 440 = 0.5 to 220 by 150. One already 220 wide or
    // narrower keeps its size, and no picture gives an empty frame.
    EXPECT_EQ(NSBubbleData::dataWithImage(picture(440, 300), noon, BubbleSideMine)->view()->frame().size,
              (ui::Size{220, 150}));
    EXPECT_EQ(NSBubbleData::dataWithImage(picture(200, 300), noon, BubbleSideMine)->view()->frame().size,
              (ui::Size{200, 300}));
    EXPECT_EQ(NSBubbleData::dataWithImage(nullptr, noon, BubbleSideMine)->view()->frame().size,
              (ui::Size{0, 0}));
}

// A picture grows once it has arrived: a reader at the end of the conversation still sees the
// whole last message.
TEST_F(ChatBubbleTableTest, APictureArrivingKeepsTheLastMessageWholeInView) {
    // Eight text bubbles a minute apart, then the photo and a last reply, make ten sections; the
    // photo is bubble 8 and the last reply is in section 9.
    for (int i = 0; i < 8; ++i) {
        source->bubbles.push_back(NSBubbleData::dataWithText(
            "message " + std::to_string(i), noon.addingTimeInterval(i * 60), BubbleSideMine));
    }
    const auto photo =
        NSBubbleData::dataWithImage(picture(220, 40), noon.addingTimeInterval(600), BubbleSideMine);
    source->bubbles.push_back(photo);
    source->bubbles.push_back(
        NSBubbleData::dataWithText("the last word", noon.addingTimeInterval(660), BubbleSideSomeone));
    table->reloadData();
    table->layoutIfNeeded();
    table->scrollToLastMessage();
    foundation::RunLoop::main().runUntilIdle();

    const ui::Rect small = photo->view()->frame();
    // The photo grows from 40 to 220 tall after the table has scrolled to the end, as a download
    // finishing late would.
    photo->view()->setFrame({small.origin, {220, 220}});
    table->reloadBubbleRow(8);
    foundation::RunLoop::main().runUntilIdle();
    const ui::Rect last = table->rectForRowAtIndexPath({9, 1});
    // The last row must lie wholly inside the visible bounds, with half a point of slack for
    // rounding.
    EXPECT_LE(last.maxY(), table->contentOffset().y + table->bounds().height() + 0.5);
    EXPECT_GE(last.minY(), table->contentOffset().y);
}

TEST_F(ChatBubbleTableTest, AReloadFromInsideAReloadDoesNothing) {
    source->bubbles = {NSBubbleData::dataWithText("one", noon, BubbleSideMine)};
    source->reloadWhileAsked = table;
    table->reloadData();
    // The source was asked once, so the reload started from inside it did nothing and the outer
    // reload still produced one section.
    EXPECT_EQ(source->asked, 1);
    EXPECT_EQ(table->numberOfSections(), 1u);
    // The source holds a shared pointer to the table; dropping it here removes that reference
    // before the test ends.
    source->reloadWhileAsked.reset();
}

} // namespace

namespace {

// Each bubble shown holds its own text: cells handed from bubble to bubble by scrolling and
// reloading never take a text away from the cell that now shows it.
TEST_F(ChatBubbleTableTest, EveryBubbleOnScreenKeepsItsTextThroughReloadsAndScrolling) {
    // Twelve messages a minute apart, on alternating sides, each in its own section, enough to
    // scroll past the 400-point height.
    for (int i = 0; i < 12; ++i) {
        source->bubbles.push_back(NSBubbleData::dataWithText("message " + std::to_string(i),
                                                             noon.addingTimeInterval(i * 60),
                                                             i % 2 ? BubbleSideMine : BubbleSideSomeone));
    }
    const auto allShowTheirText = [&] {
        for (std::size_t section = 0; section < table->numberOfSections(); ++section) {
            const auto cell =
                std::dynamic_pointer_cast<UIBubbleTableViewCell>(table->cellForRowAtIndexPath({section, 1}));
            // Rows scrolled out of view have no cell and are skipped.
            if (!cell) {
                continue;
            }
            // A reused cell must show the view of the bubble its section now holds, and that view
            // must still be inside the cell's content view, not moved to another cell.
            if (cell->customView != source->bubbles[section]->view() ||
                cell->customView->superview() != cell->contentView()) {
                return "message " + std::to_string(section) + " lost its text";
            }
        }
        return std::string();
    };
    table->reloadData();
    table->layoutIfNeeded();
    // Scrolls down, back to the top, to the middle and further down, and reloads at each offset,
    // so cells pass between bubbles in both directions.
    for (const double offset : {300.0, 0.0, 150.0, 450.0, 0.0}) {
        table->setContentOffset({0, offset});
        table->layoutIfNeeded();
        EXPECT_EQ(allShowTheirText(), "") << "at " << offset;
        table->reloadData();
        table->layoutIfNeeded();
        EXPECT_EQ(allShowTheirText(), "") << "reloaded at " << offset;
    }
}

} // namespace
