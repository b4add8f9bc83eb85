#include "platform/ui/TableViewCell.h"

#include "platform/ui/TableView.h"
#include "platform/ui/ViewEncoder.h"

#include <cmath>

namespace ui {

namespace {
constexpr double margin = 15;
constexpr double accessoryWidth = 33;
// Room the editing control (insert or delete) takes left of the content in editing mode, and the
// reorder handle right of it.
constexpr double editingControlWidth = 38;
constexpr double reorderControlWidth = 38;
} // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View({0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(bounds())), textLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    setBackgroundColor(Color::whiteColor());
    addSubview(contentView_);
    contentView_->addSubview(imageView_);
    contentView_->addSubview(textLabel_);
    textLabel_->setFont(Font::system(18));
    if (style == TableViewCellStyle::Default)
        return;
    detailTextLabel_ = std::make_shared<Label>();
    if (style == TableViewCellStyle::Subtitle) {
        detailTextLabel_->setFont(Font::system(12));
        detailTextLabel_->setTextColor(Color::darkGrayColor());
    } else {
        detailTextLabel_->setFont(Font::system(17));
        detailTextLabel_->setTextColor(Color::grayColor());
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
    }
    contentView_->addSubview(detailTextLabel_);
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (accessoryView_)
        accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_)
        addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
}

void TableViewCell::placeInTable(std::weak_ptr<TableView> table, IndexPath indexPath,
                                 TableViewCellEditing editing) {
    table_ = std::move(table);
    indexPath_ = indexPath;
    editing_ = editing;
}

bool TableViewCell::handleTap(Point) {
    auto table = table_.lock();
    if (table && indexPath_)
        table->selectRowByUser(*indexPath_);
    return true;
}

TableViewCell::LayoutInputs TableViewCell::currentLayoutInputs() const {
    LayoutInputs inputs;
    if (auto image = imageView_->image())
        inputs.image = image->size();
    inputs.text = textLabel_->text();
    inputs.textSize = textLabel_->font().size();
    if (detailTextLabel_) {
        inputs.detail = detailTextLabel_->text();
        inputs.detailSize = detailTextLabel_->font().size();
    }
    inputs.accessory = accessoryType_;
    if (accessoryView_)
        inputs.accessorySize = accessoryView_->bounds().size;
    inputs.keepsAccessoryRoom = keepsAccessoryRoom_;
    inputs.editing = editing_;
    return inputs;
}

bool TableViewCell::layoutIsStale() const {
    return !(currentLayoutInputs() == laidOut_);
}

void TableViewCell::layoutSubviews() {
    laidOut_ = currentLayoutInputs();
    Rect b = bounds();
    double right = b.width();
    // In editing mode the accessory gives way to the reorder handle, and the content moves right
    // of the editing control.
    const bool editing = editing_.tableEditing;
    const double left =
        editing && editing_.style != TableViewCellEditingStyle::None ? editingControlWidth : 0;
    if (accessoryView_)
        accessoryView_->setHidden(editing);
    if (editing) {
        if (editing_.movable)
            right -= reorderControlWidth;
    } else if (accessoryView_) {
        Size size = accessoryView_->bounds().size;
        right -= size.width + margin;
        accessoryView_->setFrame({right, (b.height() - size.height) / 2, size.width, size.height});
    } else if (accessoryType_ != TableViewCellAccessoryType::None || keepsAccessoryRoom_) {
        right -= accessoryWidth;
    }
    contentView_->setFrame({left, 0, right - left, b.height()});
    double x = margin;
    if (auto image = imageView_->image()) {
        Size size = image->size();
        double height = std::min(size.height, b.height());
        double width = size.height > 0 ? size.width * height / size.height : 0;
        imageView_->setFrame({x, (b.height() - height) / 2, width, height});
        x += width + margin;
    } else {
        imageView_->setFrame({});
    }
    double width = std::max(0.0, right - left - x - margin);
    // A subtitle row without its subtitle is a plain row: its title sits in the middle.
    if (style_ == TableViewCellStyle::Subtitle && detailTextLabel_->text().empty()) {
        textLabel_->setFrame({x, 0, width, b.height()});
        detailTextLabel_->setFrame({x, b.height(), width, 0});
    } else if (style_ == TableViewCellStyle::Subtitle) {
        textLabel_->setFrame({x, b.height() / 2 - 21, width, 22});
        detailTextLabel_->setFrame({x, b.height() / 2 + 1, width, 18});
    } else if (detailTextLabel_) {
        layoutTitleAndDetail(x, width);
    } else {
        textLabel_->setFrame({x, 0, width, b.height()});
    }
}

// Title on the left and detail on the right, each as wide as its text when both fit. When they
// do not, the shorter one keeps its width as long as it needs at most half the row, and the
// other is cut; two long texts share the row equally.
void TableViewCell::layoutTitleAndDetail(double x, double width) {
    constexpr double gap = 8;
    const double height = bounds().height();
    const auto needed = [](const Label& label) {
        return label.text().empty() ? 0.0 : std::ceil(label.font().widthOfText(label.text()));
    };
    double title = needed(*textLabel_);
    double detail = needed(*detailTextLabel_);
    const double room = std::max(0.0, width - (title > 0 && detail > 0 ? gap : 0));
    if (title + detail > room) {
        const double half = room / 2;
        if (detail <= half)
            title = room - detail;
        else if (title <= half)
            detail = room - title;
        else
            title = detail = half;
    }
    textLabel_->setFrame({x, 0, title, height});
    detailTextLabel_->setFrame({x + width - detail, 0, detail, height});
}

void TableViewCell::encode(ViewEncoder& e) const {
    View::encode(e);
    static const char* accessories[] = {"none", "disclosure", "detailDisclosure", "checkmark"};
    static const char* selections[] = {"none", "blue", "gray", "default"};
    static const char* editingStyles[] = {"none", "delete", "insert"};
    e.setType("cell");
    if (indexPath_) {
        e.set("section", indexPath_->section);
        e.set("row", indexPath_->row);
    }
    e.set("text", textLabel_->text());
    // An accessory view takes the place of the standard mark, as the layout gives it that room;
    // in editing mode neither shows.
    const bool editing = editing_.tableEditing;
    e.set("accessory", accessories[accessoryView_ || editing ? 0 : static_cast<int>(accessoryType_)]);
    e.set("selectionStyle", selections[static_cast<int>(selectionStyle_)]);
    if (selected_)
        e.set("selected", true);
    if (editing_.style != TableViewCellEditingStyle::None)
        e.set("editingStyle", editingStyles[static_cast<int>(editing_.style)]);
    // The page draws the editing control and the reorder handle in the room the layout left.
    if (editing)
        e.set("editing", true);
    if (editing && editing_.movable)
        e.set("movable", true);
}

} // namespace ui
