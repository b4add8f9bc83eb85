#include "platform/services/PngCodec.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewEncoder.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

std::shared_ptr<Image> picture(int width, int height) {
    return Image::fromData(*services::PngCodec::encode(services::Bitmap(width, height)));
}

bool wholeTextShows(const Label& label) {
    const auto lines = label.textLines();
    return lines.size() == 1 && lines.front() == label.text();
}

} // namespace

// A value row gives each text what it needs while both fit, and cuts only the text that cannot
// have its share: never a short value, never a short title beside empty space.
TEST(TableViewCellLayout, AValueRowLaysOutTitleAndDetailFromWhatEachNeeds) {
    const std::string longTitle = "A title long enough to need more than the whole row can give";
    const std::string longValue = "A value long enough to need more than the whole row can give";
    const struct {
        double width;
        std::string title;
        std::string detail;
        bool titleWhole;
        bool detailWhole;
    } cases[] = {
        {320, "Tips, Tricks & Features", "", true, true},
        {320, "Limit Saved List (Max 100)", "", true, true},
        {320, "Acknowledgements", "On", true, true},
        {320, "Expression", "33/6", true, true},
        {703, "Tips, Tricks & Features", "Every hint in one place", true, true},
        {320, longTitle, "7", false, true},
        {320, "Name", longValue, true, false},
        {320, longTitle, longValue, false, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.title + " | " + item.detail + " @" + std::to_string(item.width));
        TableViewCell cell(TableViewCellStyle::Value1, "row");
        cell.setFrame({0, 0, item.width, 44});
        cell.setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        cell.textLabel()->setText(item.title);
        cell.detailTextLabel()->setText(item.detail);
        cell.detailTextLabel()->setAdjustsFontSizeToFitWidth(item.detailWhole);
        cell.detailTextLabel()->setMinimumScaleFactor(0.5);
        cell.layoutIfNeeded();
        const Label& title = *cell.textLabel();
        const Label& detail = *cell.detailTextLabel();
        EXPECT_EQ(wholeTextShows(title), item.titleWhole);
        if (!item.detail.empty()) {
            EXPECT_EQ(wholeTextShows(detail), item.detailWhole);
        }
        EXPECT_EQ(detail.effectiveFont().size(), 17) << "a value that has its room does not shrink";
        EXPECT_LE(title.frame().maxX(), detail.frame().x()) << "the texts do not overlap";
        EXPECT_LE(detail.frame().maxX(), cell.contentView()->frame().width());
        if (!item.titleWhole && !item.detailWhole) {
            EXPECT_NEAR(title.frame().width(), detail.frame().width(), 0.5) << "two long texts share the row";
        }
    }
}

// A cell handed out again keeps its size, yet what it shows now (a picture of another shape, no
// picture, a longer value) is what it lays out.
TEST(TableViewCellLayout, AReusedCellIsLaidOutAgainWhenItsContentChanges) {
    TableViewCell cell(TableViewCellStyle::Value1, "row");
    cell.setFrame({0, 0, 320, 60});
    cell.textLabel()->setText("Celtic Cross");
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.imageView()->frame().size, (Size{0, 0}));

    const struct {
        int width;
        int height;
        Size shown;
    } pictures[] = {{40, 60, {40, 60}}, {120, 120, {60, 60}}, {0, 0, {0, 0}}, {30, 40, {30, 40}}};
    for (const auto& item : pictures) {
        SCOPED_TRACE(std::to_string(item.width) + "x" + std::to_string(item.height));
        cell.imageView()->setImage(item.width ? picture(item.width, item.height) : nullptr);
        cell.layoutIfNeeded();
        EXPECT_EQ(cell.imageView()->frame().size, item.shown);
        const double textX = cell.textLabel()->frame().x();
        EXPECT_EQ(textX, item.width ? 15 + item.shown.width + 15 : 15) << "the title follows the picture";
    }

    cell.detailTextLabel()->setText("3 March");
    cell.layoutIfNeeded();
    EXPECT_TRUE(wholeTextShows(*cell.detailTextLabel()));
}

// A subtitle row keeps its title above the middle for the subtitle below it; without one, the
// title sits in the middle of the row like a plain row's.
TEST(TableViewCellLayout, ASubtitleRowWithoutItsSubtitleCentresTheTitle) {
    TableViewCell cell(TableViewCellStyle::Subtitle, "row");
    cell.setFrame({0, 0, 320, 60});
    cell.textLabel()->setText("Night Sky");
    const struct {
        std::string subtitle;
        double titleMiddle;
    } cases[] = {{"", 30}, {"Made today", 20}, {"", 30}};
    for (const auto& item : cases) {
        SCOPED_TRACE("subtitle \"" + item.subtitle + "\"");
        cell.detailTextLabel()->setText(item.subtitle);
        cell.layoutIfNeeded();
        EXPECT_EQ(cell.textLabel()->frame().midY(), item.titleMiddle);
        EXPECT_TRUE(wholeTextShows(*cell.textLabel()));
    }
}

namespace {

// Rows of a height the test sets, as a chat whose picture bubble shrinks once the picture is in.
class ResizableRows final : public TableViewDataSource, public TableViewDelegate {
  public:
    std::vector<double> heights;

    std::size_t numberOfRowsInSection(TableView&, std::size_t) override { return heights.size(); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override {
        return std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
    }
    double heightForRowAtIndexPath(TableView&, IndexPath indexPath) override {
        return heights[indexPath.row];
    }
};

} // namespace

// Scrolled to its last row, a table whose rows then grow shorter shows its end again, or its top
// when everything fits: never its first lines hidden above an empty space.
TEST(TableViewLayout, RowsThatShrinkBringTheOffsetBackIntoTheContent) {
    const auto rows = std::make_shared<ResizableRows>();
    rows->heights = {40, 100, 220};
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 300});
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->reloadData();
    table->layoutIfNeeded();
    table->scrollToRowAtIndexPath({0, 2}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 60);

    const struct {
        double lastRow;
        double offset;
    } cases[] = {{200, 40}, {120, 0}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.lastRow);
        rows->heights.back() = item.lastRow;
        table->reloadData();
        table->layoutIfNeeded();
        EXPECT_EQ(table->contentOffset().y, item.offset);
    }
}

namespace {

// Rows whose edit, and whether they move, the test sets: a list with an "add" row at its end.
class EditableRows final : public TableViewDataSource, public TableViewDelegate {
  public:
    struct Row {
        TableViewCellEditingStyle style;
        bool movable;
    };
    std::vector<Row> rows;

    std::size_t numberOfRowsInSection(TableView&, std::size_t) override { return rows.size(); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        cell->textLabel()->setText("Celtic Cross");
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    bool canEditRowAtIndexPath(TableView&, IndexPath indexPath) override {
        return rows[indexPath.row].style != TableViewCellEditingStyle::None;
    }
    TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath indexPath) override {
        return rows[indexPath.row].style;
    }
    bool canMoveRowAtIndexPath(TableView&, IndexPath indexPath) override {
        return rows[indexPath.row].movable;
    }
};

} // namespace

// In editing mode a row's content moves right of its insert or delete control and leaves room for
// the reorder handle of a row that moves; the disclosure mark gives way. The page draws the
// controls in that room from what the row encodes.
TEST(TableViewCellLayout, EditingModeMakesRoomForTheEditingControlAndTheReorderHandle) {
    using Style = TableViewCellEditingStyle;
    const auto rows = std::make_shared<EditableRows>();
    rows->rows = {{Style::Delete, true}, {Style::None, true}, {Style::Insert, false}};
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 400});
    table->setDataSource(rows);
    table->setDelegate(rows);
    const struct {
        bool editing;
        std::size_t row;
        double contentX;
        double contentWidth;
        const char* accessory;
        const char* style;
        bool movable;
    } cases[] = {
        {false, 0, 0, 287, "disclosure", "delete", false}, // swiped to delete, no controls
        {true, 0, 38, 244, "none", "delete", true},
        {true, 1, 0, 282, "none", nullptr, true},
        {true, 2, 38, 282, "none", "insert", false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::to_string(item.row) + (item.editing ? " editing" : ""));
        table->setEditing(item.editing);
        table->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath({0, item.row});
        ASSERT_TRUE(cell);
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->contentView()->frame().x(), item.contentX);
        EXPECT_EQ(cell->contentView()->frame().width(), item.contentWidth);
        EXPECT_LE(cell->textLabel()->frame().maxX(), cell->contentView()->frame().width());
        const auto node = ViewEncoder().encodeTree(*cell);
        EXPECT_EQ(node["accessory"], item.accessory);
        EXPECT_EQ(node.value("editingStyle", ""), item.style ? item.style : "");
        EXPECT_EQ(node.value("editing", false), item.editing);
        EXPECT_EQ(node.value("movable", false), item.movable);
    }
}
