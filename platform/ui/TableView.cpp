/*
 * Lays out a scrolling list of sections from a data source and a delegate, and puts cells only on
 * the rows that lie within the bounds. reloadData asks for the sections, titles and row counts,
 * and for row heights, and stores each section's header, footer and heights. layoutSubviews turns
 * those into row tops and a content size. tileRows then gives the visible rows cells through
 * showCell and returns the others to a pool keyed by reuse identifier. Selection is one optional
 * path, which survives a reload only if its row still exists. The ByUser methods drive selection
 * and editing as a touch would, asking the delegate and data source first.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewEncoder.h"

#include <algorithm>

namespace ui {

namespace {

// A negative value means "use the standard", and zero is kept: orStandard(-1, 44) is 44, while
// orStandard(0, 44) is 0.
double orStandard(double value, double standard) {
    return value >= 0 ? value : standard;
}

} // namespace

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb(0.94, 0.94, 0.96) : Color::whiteColor());
}

std::shared_ptr<TableView> TableView::addTo(View& parent, std::string name, TableViewStyle style,
                                            std::weak_ptr<TableViewDataSource> dataSource,
                                            std::weak_ptr<TableViewDelegate> delegate) {
    // The table fills the parent's bounds and resizes with it. Its sections stay empty until
    // reloadData runs. Data source and delegate are held weakly, so the caller must keep them
    // alive.
    auto table = std::make_shared<TableView>(parent.bounds(), style);
    table->setName(std::move(name));
    table->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table->setDataSource(std::move(dataSource));
    table->setDelegate(std::move(delegate));
    parent.addSubview(table);
    return table;
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    delegate_ = delegate;
    // The same object also receives the scroll callbacks.
    setScrollDelegate(delegate);
}

// Setting a header takes the old one out of the view tree, and null only removes it. The new
// layout shifts every row by the new header's height.
void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (headerView_)
        headerView_->removeFromSuperview();
    headerView_ = std::move(view);
    if (headerView_)
        addSubview(headerView_);
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (footerView_)
        footerView_->removeFromSuperview();
    footerView_ = std::move(view);
    if (footerView_)
        addSubview(footerView_);
    setNeedsLayout();
}

// Empty text drops the label. Otherwise the label is made once and later calls only change its
// text. It joins the view tree only in placeEmptyHint.
void TableView::setEmptyHint(const std::string& text) {
    if (text.empty()) {
        if (emptyHint_)
            emptyHint_->removeFromSuperview();
        emptyHint_.reset();
        setNeedsLayout();
        return;
    }
    if (!emptyHint_) {
        emptyHint_ = std::make_shared<Label>();
        emptyHint_->setName("emptyHint");
        emptyHint_->setNumberOfLines(0);
        emptyHint_->setFont(Font::system(16));
        emptyHint_->setTextColor(Color::white(0.45));
        emptyHint_->setTextAlignment(TextAlignment::Center);
    }
    emptyHint_->setText(text);
    setNeedsLayout();
}

bool TableView::hasRows() const {
    // Counts rows from the heights recorded by the last reloadData, not from the data source.
    return std::ranges::any_of(sections_, [](const Section& section) { return !section.heights.empty(); });
}

// Below whatever the table shows (headers of empty sections included), with a margin each side;
// gone while there are rows.
double TableView::placeEmptyHint(double top, double width) {
    if (!emptyHint_)
        return top;
    if (hasRows()) {
        emptyHint_->removeFromSuperview();
        return top;
    }
    // The superview check keeps each layout pass from adding the label again.
    if (emptyHint_->superview().get() != this)
        addSubview(emptyHint_);
    constexpr double margin = 20;
    const double height = emptyHint_->sizeThatFits({width - 2 * margin, 0}).height;
    // Example: with top 100 and width 320, the label is 280 wide at y 120. The next content starts
    // at 100 + height + 40.
    emptyHint_->setFrame({margin, top + margin, width - 2 * margin, height});
    return top + height + 2 * margin;
}

// The animated flag is ignored. The reload re-places every cell with the new editing flags.
void TableView::setEditing(bool editing, bool) {
    editing_ = editing;
    reloadData();
}

std::shared_ptr<View> TableView::makeHeaderFooter(const std::string& title, bool header) const {
    // An empty title gives no view. The label starts at x 15 with zero size; layoutSubviews sizes
    // it later, finding it as the view's first subview.
    if (title.empty())
        return nullptr;
    auto view = std::make_shared<View>();
    view->setName(header ? "sectionHeader" : "sectionFooter");
    auto label = std::make_shared<Label>(Rect{15, 0, 0, 0}, title);
    bool grouped = style_ == TableViewStyle::Grouped;
    if (!grouped && header)
        view->setBackgroundColor(Color::rgb(0.97, 0.97, 0.97));
    label->setFont(grouped ? Font::system(14) : Font("HelveticaNeue-Bold", 17));
    label->setTextColor(grouped ? Color::rgb(0.43, 0.43, 0.45) : Color::blackColor());
    label->setNumberOfLines(0);
    view->addSubview(label);
    return view;
}

TableViewCellEditingStyle TableView::editingStyleFor(IndexPath indexPath) {
    auto source = dataSource_.lock();
    // Without a data source, or for a row it will not edit, the style is None. An editable row
    // with no delegate gets Delete.
    if (!source || !source->canEditRowAtIndexPath(*this, indexPath))
        return TableViewCellEditingStyle::None;
    auto delegate = delegate_.lock();
    return delegate ? delegate->editingStyleForRowAtIndexPath(*this, indexPath)
                    : TableViewCellEditingStyle::Delete;
}

void TableView::reloadData() {
    // Every shown cell goes back to the pool, and the old header and footer views leave the tree,
    // so nothing from the previous data lingers.
    for (auto& [path, cell] : onScreen_)
        recycle(cell);
    onScreen_.clear();
    for (auto& section : sections_)
        for (auto& v : {section.header, section.footer})
            if (v)
                v->removeFromSuperview();
    sections_.clear();
    auto source = dataSource_.lock();
    auto delegate = delegate_.lock();
    std::size_t count = source ? source->numberOfSectionsInTableView(*this) : 0;
    for (std::size_t s = 0; s < count; ++s) {
        Section section;
        section.header = delegate ? delegate->viewForHeaderInSection(*this, s) : nullptr;
        // A custom view from the delegate wins over a title. `source` is non-null here, because
        // `count` is zero without one.
        if (!section.header)
            section.header = makeHeaderFooter(source->titleForHeaderInSection(*this, s), true);
        section.footer = delegate ? delegate->viewForFooterInSection(*this, s) : nullptr;
        if (!section.footer)
            section.footer = makeHeaderFooter(source->titleForFooterInSection(*this, s), false);
        std::size_t rows = source->numberOfRowsInSection(*this, s);
        section.heights.reserve(rows);
        for (std::size_t r = 0; r < rows; ++r)
            section.heights.push_back(
                delegate ? orStandard(delegate->heightForRowAtIndexPath(*this, {s, r}), rowHeight_)
                         : rowHeight_);
        sections_.push_back(std::move(section));
    }
    // The selection is dropped when its row no longer exists after the reload.
    if (selected_ && !hasRow(*selected_))
        selected_.reset();
    for (auto& section : sections_)
        for (auto& v : {section.header, section.footer})
            if (v)
                addSubview(v);
    setNeedsLayout();
    // Laying out at once computes row tops and tiles the visible cells before reloadData returns.
    layoutIfNeeded();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto it = reusable_.find(identifier);
    if (it == reusable_.end())
        return nullptr;
    auto cell = it->second;
    // A dequeued cell leaves the pool. Its accessory is reset to None before prepareForReuse, so a
    // reused cell starts without the previous row's indicator.
    reusable_.erase(it);
    cell->setAccessoryType(TableViewCellAccessoryType::None);
    cell->prepareForReuse();
    return cell;
}

void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    // Several cells may wait under the same identifier.
    reusable_.emplace(cell->reuseIdentifier(), cell);
}

bool TableView::hasRow(IndexPath p) const {
    return p.section < sections_.size() && p.row < sections_[p.section].heights.size();
}

// Rows whose box meets the bounds get cells, in row order among the table's subviews; rows that
// left the bounds give theirs back for reuse.
void TableView::tileRows() {
    // The first pass gives back cells whose row vanished or left the bounds. The second pass
    // starts each section with upper_bound on the tops. Example: tops {0, 44, 88} and top 50 give
    // index 2, so the scan starts at row 1, which spans 44 to 88 and meets the bounds.
    double top = bounds().y();
    double bottom = top + bounds().height();
    auto shown = [&](IndexPath p) {
        const auto& section = sections_[p.section];
        // A row that has no top yet counts as hidden.
        return p.row < section.tops.size() && section.tops[p.row] < bottom &&
               section.tops[p.row] + section.heights[p.row] > top;
    };
    for (auto it = onScreen_.begin(); it != onScreen_.end();) {
        if (hasRow(it->first) && shown(it->first)) {
            ++it;
            continue;
        }
        recycle(it->second);
        it = onScreen_.erase(it);
    }
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const auto& tops = sections_[s].tops;
        auto first = std::upper_bound(tops.begin(), tops.end(), top);
        std::size_t r = first == tops.begin() ? 0 : static_cast<std::size_t>(first - tops.begin()) - 1;
        for (; r < tops.size() && tops[r] < bottom; ++r)
            if (shown({s, r}) && !onScreen_.contains({s, r}))
                showCell({s, r});
    }
}

void TableView::showCell(IndexPath path) {
    auto source = dataSource_.lock();
    auto cell = source ? source->cellForRowAtIndexPath(*this, path) : nullptr;
    // A null cell from the data source becomes a blank one, so every visible row has a cell.
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
    // A data source that keeps its own cells may hand back one still waiting for reuse.
    auto [from, to] = reusable_.equal_range(cell->reuseIdentifier());
    for (auto it = from; it != to; ++it)
        if (it->second == cell) {
            reusable_.erase(it);
            break;
        }
    // Rows show a move handle only while editing, and only where the data source allows the move.
    const bool movable = editing_ && source && source->canMoveRowAtIndexPath(*this, path);
    cell->placeInTable(std::static_pointer_cast<TableView>(shared_from_this()), path,
                       {editingStyleFor(path), editing_, movable});
    cell->setSelected(selected_ == path);
    cell->setFrame({0, sections_[path.section].tops[path.row], bounds().width(),
                    sections_[path.section].heights[path.row]});
    // upper_bound is taken before the insertion, so the next shown row in path order is found.
    // Inserting below that row's cell keeps the subview order equal to the row order.
    auto next = onScreen_.upper_bound(path);
    onScreen_[path] = cell;
    if (next != onScreen_.end())
        insertSubviewBelow(cell, *next->second);
    else
        addSubview(cell);
    // willDisplayCell runs after the cell has its frame, state and place in the view tree.
    if (auto delegate = delegate_.lock())
        delegate->willDisplayCell(*this, *cell, path);
}

std::size_t TableView::numberOfRowsInSection(std::size_t section) const {
    return section < sections_.size() ? sections_[section].heights.size() : 0;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath p) const {
    // Only visible rows have cells, so an off-screen row gives null.
    auto it = onScreen_.find(p);
    return it == onScreen_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [path, shown] : onScreen_)
        if (shown.get() == &cell)
            return path;
    return std::nullopt;
}

Rect TableView::rectForRowAtIndexPath(IndexPath p) const {
    // A row that exists but has not been laid out yet gives an empty rect.
    if (!hasRow(p) || p.row >= sections_[p.section].tops.size())
        return {};
    return {0, sections_[p.section].tops[p.row], bounds().width(), sections_[p.section].heights[p.row]};
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                                     TableViewScrollPosition position) {
    // The old highlight is cleared first. A null or missing path then leaves nothing selected, and
    // position None skips scrolling.
    if (selected_)
        if (auto old = cellForRowAtIndexPath(*selected_))
            old->setSelected(false);
    selected_.reset();
    if (!indexPath || !hasRow(*indexPath))
        return;
    selected_ = indexPath;
    if (auto cell = cellForRowAtIndexPath(*indexPath))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath indexPath, bool animated) {
    // Does nothing unless `indexPath` is the current selection.
    if (!selected_ || *selected_ != indexPath)
        return;
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
    selected_.reset();
}

void TableView::scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated) {
    Rect row = rectForRowAtIndexPath(indexPath);
    // Example: bounds 400 high and a row at y 1000, 44 high, with Middle give y = 1000 - 178 =
    // 822. The result is then clamped between 0 and the maximum offset. None only scrolls as far
    // as needed to make the row visible.
    double y = row.y();
    if (position == TableViewScrollPosition::Middle)
        y -= (bounds().height() - row.height()) / 2;
    else if (position == TableViewScrollPosition::Bottom)
        y -= bounds().height() - row.height();
    else if (position == TableViewScrollPosition::None)
        return scrollRectToVisible(row, animated);
    Point most = maximumContentOffset();
    setContentOffset({contentOffset().x, std::clamp(y, 0.0, most.y)}, animated);
}

bool TableView::bringRowOnScreen(IndexPath indexPath) {
    if (!hasRow(indexPath))
        return false;
    // Laying out first makes the row tops current before the scroll reads them.
    layoutIfNeeded();
    scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::None, false);
    return true;
}

void TableView::selectRowByUser(IndexPath indexPath) {
    if (!allowsSelection_ || !bringRowOnScreen(indexPath))
        return;
    // The delegate callbacks may release the last outside owner of the table, and keepAlive holds
    // it until this method returns.
    auto keepAlive = shared_from_this();
    auto delegate = delegate_.lock();
    std::optional<IndexPath> target =
        delegate ? delegate->willSelectRowAtIndexPath(*this, indexPath) : indexPath;
    if (!target || !hasRow(*target))
        return;
    // A previous selection is deselected and reported only when it differs from the target.
    if (selected_ && *selected_ != *target) {
        auto previous = *selected_;
        deselectRowAtIndexPath(previous, false);
        if (delegate)
            delegate->didDeselectRowAtIndexPath(*this, previous);
    }
    selectRowAtIndexPath(target, false, TableViewScrollPosition::None);
    if (delegate)
        delegate->didSelectRowAtIndexPath(*this, *target);
}

bool TableView::commitEdit(IndexPath indexPath, TableViewCellEditingStyle style) {
    auto source = dataSource_.lock();
    // A commit happens only when the row's current editing style matches the one asked for. For
    // example, Delete on a row whose style is None returns false.
    if (!source || !bringRowOnScreen(indexPath) || editingStyleFor(indexPath) != style)
        return false;
    auto keepAlive = shared_from_this();
    source->commitEditingStyle(*this, style, indexPath);
    return true;
}

bool TableView::deleteRowByUser(IndexPath indexPath) {
    return commitEdit(indexPath, TableViewCellEditingStyle::Delete);
}

bool TableView::insertRowByUser(IndexPath indexPath) {
    // Insertion needs editing mode, while deletion goes through without it.
    return editing_ && commitEdit(indexPath, TableViewCellEditingStyle::Insert);
}

bool TableView::moveRowByUser(IndexPath from, IndexPath to) {
    auto source = dataSource_.lock();
    // Moves stay within one section. The data source reorders its rows, and the reload then
    // rebuilds heights from it.
    if (!editing_ || !source || from.section != to.section || !hasRow(to) || !bringRowOnScreen(from) ||
        !source->canMoveRowAtIndexPath(*this, from))
        return false;
    auto keepAlive = shared_from_this();
    source->moveRowAtIndexPath(*this, from, to);
    reloadData();
    return true;
}

void TableView::layoutSubviews() {
    // Layout runs top to bottom: table header, then each section's header, rows and footer, then
    // the empty hint, then the table footer.
    double width = bounds().width();
    double y = 0;
    if (headerView_) {
        headerView_->setFrame({0, 0, width, headerView_->bounds().height()});
        y += headerView_->bounds().height();
    }
    auto delegate = delegate_.lock();
    bool grouped = style_ == TableViewStyle::Grouped;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        auto& section = sections_[s];
        // A titled header or footer is at least as tall as its text needs, so a long title wraps
        // instead of being cut.
        auto place = [&](const std::shared_ptr<View>& view, double asked, double standardWithTitle,
                         double standardWithout) {
            std::shared_ptr<Label> label;
            if (view && !view->subviews().empty())
                label = std::dynamic_pointer_cast<Label>(view->subviews().front());
            double textHeight = label ? label->sizeThatFits({width - 30, 0}).height : 0;
            double standard =
                view ? std::max(standardWithTitle, textHeight + (grouped ? 12 : 2)) : standardWithout;
            double height = orStandard(asked, standard);
            if (view) {
                view->setFrame({0, y, width, height});
                if (label)
                    label->setFrame({15, grouped ? height - textHeight - 6 : 0, width - 30,
                                     grouped ? textHeight : height});
            }
            y += height;
        };
        // A negative height from the delegate, or no delegate at all, gives the standard.
        place(section.header, delegate ? delegate->heightForHeaderInSection(*this, s) : -1, grouped ? 55 : 22,
              grouped ? (s == 0 ? 35 : 17) : 0);
        section.tops.resize(section.heights.size());
        for (std::size_t r = 0; r < section.heights.size(); ++r) {
            section.tops[r] = y;
            y += section.heights[r];
        }
        place(section.footer, delegate ? delegate->heightForFooterInSection(*this, s) : -1, grouped ? 40 : 22,
              grouped ? 17 : 0);
    }
    y = placeEmptyHint(y, width);
    if (footerView_) {
        footerView_->setFrame({0, y, width, footerView_->bounds().height()});
        y += footerView_->bounds().height();
    }
    setContentSize({width, y});
    // Rows that became shorter (a picture smaller than its placeholder) leave no blank past the end.
    if (const double most = maximumContentOffset().y; contentOffset().y > most)
        setContentOffset({contentOffset().x, most});
    // Shown cells get new frames because row tops may have moved with a header or a height change.
    for (auto& [path, cell] : onScreen_)
        if (hasRow(path))
            cell->setFrame(rectForRowAtIndexPath(path));
    // Tiling comes last, once the tops and the content offset are final.
    tileRows();
}

void TableView::didAddSubview(View&) {
    // Runs on every added subview, so a cell added on top does not cover the overlay.
    keepOverlaysInFront();
}

void TableView::keepOverlaysInFront() {
    for (const auto& child : subviews()) {
        // Only the first ProgressOverlay found is brought to the front.
        if (dynamic_cast<ProgressOverlay*>(child.get())) {
            bringSubviewToFront(*child);
            return;
        }
    }
}

void TableView::encode(ViewEncoder& e) const {
    ScrollView::encode(e);
    e.setType("tableView");
    e.set("style", style_ == TableViewStyle::Grouped ? "grouped" : "plain");
    // The editing flag and the separator style are written only when they differ from their
    // defaults.
    if (editing_)
        e.set("editing", true);
    if (separatorStyle_ == TableViewCellSeparatorStyle::None)
        e.set("separatorStyle", "none");
}

} // namespace ui
