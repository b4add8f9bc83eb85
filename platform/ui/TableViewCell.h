#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// How the table shows a row: the row's edit (swiped to delete, or its control in editing mode),
// whether the table is in editing mode, and whether the row can then be dragged by its handle.
struct TableViewCellEditing {
    TableViewCellEditingStyle style = TableViewCellEditingStyle::None;
    bool tableEditing = false;
    bool movable = false;
    bool operator==(const TableViewCellEditing&) const = default;
};

// One row of a table: a picture, a text and (by style) a detail text, an accessory (a mark or a
// view such as a switch), and its selection. Tables reuse cells by reuse identifier.
// Main thread only.
class TableViewCell : public View {
  public:
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    // None for the default style.
    const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type) { accessoryType_ = type; }
    // A row of a list where one row at a time carries a checkmark keeps the mark's room when it
    // has none, so that its text stands where the marked row's does.
    void setKeepsAccessoryRoom(bool keeps) { keepsAccessoryRoom_ = keeps; }
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected, bool animated = false);

    virtual void prepareForReuse() {}

    // Set by the table that shows the cell.
    void placeInTable(std::weak_ptr<TableView> table, IndexPath indexPath, TableViewCellEditing editing);
    std::optional<IndexPath> indexPath() const { return indexPath_; }

    bool handleTap(Point local) override;
    void layoutSubviews() override;
    void encode(ViewEncoder& encoder) const override;

  protected:
    bool layoutIsStale() const override;

  private:
    // What a layout was computed from: a reused cell given a new picture, text or accessory is
    // laid out again even though its size stayed the same.
    struct LayoutInputs {
        Size image;
        std::string text;
        std::string detail;
        double textSize = 0;
        double detailSize = 0;
        TableViewCellAccessoryType accessory = TableViewCellAccessoryType::None;
        Size accessorySize;
        bool keepsAccessoryRoom = false;
        TableViewCellEditing editing;
        bool operator==(const LayoutInputs&) const = default;
    };
    LayoutInputs currentLayoutInputs() const;
    void layoutTitleAndDetail(double x, double width);

    LayoutInputs laidOut_;
    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> accessoryView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    bool keepsAccessoryRoom_ = false;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    TableViewCellEditing editing_;
    bool selected_ = false;
    std::weak_ptr<TableView> table_;
    std::optional<IndexPath> indexPath_;
};

} // namespace ui
