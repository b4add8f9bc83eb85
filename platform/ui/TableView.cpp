#include "platform/ui/TableView.h"

#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewEncoder.h"

#include <algorithm>

namespace ui {

namespace {

double orStandard(double value, double standard)
{
    return value >= 0 ? value : standard;
}

} // namespace

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style)
{
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb(0.94, 0.94, 0.96) : Color::whiteColor());
}

std::shared_ptr<TableView> TableView::addTo(View& parent, std::string name, TableViewStyle style,
                                            std::weak_ptr<TableViewDataSource> dataSource,
                                            std::weak_ptr<TableViewDelegate> delegate)
{
    auto table = std::make_shared<TableView>(parent.bounds(), style);
    table->setName(std::move(name));
    table->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table->setDataSource(std::move(dataSource));
    table->setDelegate(std::move(delegate));
    parent.addSubview(table);
    return table;
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    delegate_ = delegate;
    setScrollDelegate(delegate);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    if (headerView_)
        headerView_->removeFromSuperview();
    headerView_ = std::move(view);
    if (headerView_)
        addSubview(headerView_);
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (footerView_)
        footerView_->removeFromSuperview();
    footerView_ = std::move(view);
    if (footerView_)
        addSubview(footerView_);
    setNeedsLayout();
}

void TableView::setEditing(bool editing, bool)
{
    editing_ = editing;
    reloadData();
}

std::shared_ptr<View> TableView::makeHeaderFooter(const std::string& title, bool header) const
{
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

TableViewCellEditingStyle TableView::editingStyleFor(IndexPath indexPath)
{
    auto source = dataSource_.lock();
    if (!source || !source->canEditRowAtIndexPath(*this, indexPath))
        return TableViewCellEditingStyle::None;
    auto delegate = delegate_.lock();
    return delegate ? delegate->editingStyleForRowAtIndexPath(*this, indexPath) : TableViewCellEditingStyle::Delete;
}

void TableView::reloadData()
{
    for (auto& section : sections_) {
        for (auto& cell : section.cells) {
            cell->removeFromSuperview();
            reusable_.emplace(cell->reuseIdentifier(), cell);
        }
        for (auto& v : {section.header, section.footer})
            if (v)
                v->removeFromSuperview();
    }
    sections_.clear();
    auto source = dataSource_.lock();
    auto delegate = delegate_.lock();
    std::size_t count = source ? source->numberOfSectionsInTableView(*this) : 0;
    auto self = std::static_pointer_cast<TableView>(shared_from_this());
    for (std::size_t s = 0; s < count; ++s) {
        Section section;
        section.header = delegate ? delegate->viewForHeaderInSection(*this, s) : nullptr;
        if (!section.header)
            section.header = makeHeaderFooter(source->titleForHeaderInSection(*this, s), true);
        section.footer = delegate ? delegate->viewForFooterInSection(*this, s) : nullptr;
        if (!section.footer)
            section.footer = makeHeaderFooter(source->titleForFooterInSection(*this, s), false);
        std::size_t rows = source->numberOfRowsInSection(*this, s);
        for (std::size_t r = 0; r < rows; ++r) {
            IndexPath path{s, r};
            auto cell = source->cellForRowAtIndexPath(*this, path);
            if (!cell)
                cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
            cell->placeInTable(self, path, editingStyleFor(path));
            cell->setSelected(selected_ && *selected_ == path);
            section.cells.push_back(cell);
            section.heights.push_back(delegate ? orStandard(delegate->heightForRowAtIndexPath(*this, path), rowHeight_)
                                               : rowHeight_);
            if (delegate)
                delegate->willDisplayCell(*this, *cell, path);
        }
        sections_.push_back(std::move(section));
    }
    reusable_.clear();
    if (selected_ && (selected_->section >= sections_.size() || selected_->row >= sections_[selected_->section].cells.size()))
        selected_.reset();
    for (auto& section : sections_) {
        for (auto& v : {section.header, section.footer})
            if (v)
                addSubview(v);
        for (auto& cell : section.cells)
            addSubview(cell);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier)
{
    auto it = reusable_.find(identifier);
    if (it == reusable_.end())
        return nullptr;
    auto cell = it->second;
    reusable_.erase(it);
    cell->setAccessoryType(TableViewCellAccessoryType::None);
    cell->prepareForReuse();
    return cell;
}

std::size_t TableView::numberOfRowsInSection(std::size_t section) const
{
    return section < sections_.size() ? sections_[section].cells.size() : 0;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath p) const
{
    if (p.section >= sections_.size() || p.row >= sections_[p.section].cells.size())
        return nullptr;
    return sections_[p.section].cells[p.row];
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    for (std::size_t s = 0; s < sections_.size(); ++s)
        for (std::size_t r = 0; r < sections_[s].cells.size(); ++r)
            if (sections_[s].cells[r].get() == &cell)
                return IndexPath{s, r};
    return std::nullopt;
}

Rect TableView::rectForRowAtIndexPath(IndexPath p) const
{
    auto cell = cellForRowAtIndexPath(p);
    return cell ? cell->frame() : Rect{};
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position)
{
    if (selected_)
        if (auto old = cellForRowAtIndexPath(*selected_))
            old->setSelected(false);
    selected_.reset();
    if (!indexPath)
        return;
    auto cell = cellForRowAtIndexPath(*indexPath);
    if (!cell)
        return;
    selected_ = indexPath;
    cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath indexPath, bool animated)
{
    if (!selected_ || *selected_ != indexPath)
        return;
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
    selected_.reset();
}

void TableView::scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated)
{
    Rect row = rectForRowAtIndexPath(indexPath);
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

void TableView::selectRowByUser(IndexPath indexPath)
{
    if (!allowsSelection_ || !cellForRowAtIndexPath(indexPath))
        return;
    auto keepAlive = shared_from_this();
    auto delegate = delegate_.lock();
    std::optional<IndexPath> target = delegate ? delegate->willSelectRowAtIndexPath(*this, indexPath) : indexPath;
    if (!target || !cellForRowAtIndexPath(*target))
        return;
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

bool TableView::commitEdit(IndexPath indexPath, TableViewCellEditingStyle style)
{
    auto source = dataSource_.lock();
    if (!source || !cellForRowAtIndexPath(indexPath) || editingStyleFor(indexPath) != style)
        return false;
    auto keepAlive = shared_from_this();
    source->commitEditingStyle(*this, style, indexPath);
    return true;
}

bool TableView::deleteRowByUser(IndexPath indexPath)
{
    return commitEdit(indexPath, TableViewCellEditingStyle::Delete);
}

bool TableView::insertRowByUser(IndexPath indexPath)
{
    return editing_ && commitEdit(indexPath, TableViewCellEditingStyle::Insert);
}

bool TableView::moveRowByUser(IndexPath from, IndexPath to)
{
    auto source = dataSource_.lock();
    if (!editing_ || !source || from.section != to.section || !cellForRowAtIndexPath(from) ||
        !cellForRowAtIndexPath(to) || !source->canMoveRowAtIndexPath(*this, from))
        return false;
    auto keepAlive = shared_from_this();
    source->moveRowAtIndexPath(*this, from, to);
    reloadData();
    return true;
}

void TableView::layoutSubviews()
{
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
        auto place = [&](const std::shared_ptr<View>& view, double asked, double standardWithTitle, double standardWithout) {
            std::shared_ptr<Label> label;
            if (view && !view->subviews().empty())
                label = std::dynamic_pointer_cast<Label>(view->subviews().front());
            double textHeight = label ? label->sizeThatFits({width - 30, 0}).height : 0;
            double standard = view ? std::max(standardWithTitle, textHeight + (grouped ? 12 : 2)) : standardWithout;
            double height = orStandard(asked, standard);
            if (view) {
                view->setFrame({0, y, width, height});
                if (label)
                    label->setFrame({15, grouped ? height - textHeight - 6 : 0, width - 30, grouped ? textHeight : height});
            }
            y += height;
        };
        place(section.header, delegate ? delegate->heightForHeaderInSection(*this, s) : -1, grouped ? 55 : 22,
              grouped ? (s == 0 ? 35 : 17) : 0);
        for (std::size_t r = 0; r < section.cells.size(); ++r) {
            section.cells[r]->setFrame({0, y, width, section.heights[r]});
            y += section.heights[r];
        }
        place(section.footer, delegate ? delegate->heightForFooterInSection(*this, s) : -1, grouped ? 40 : 22,
              grouped ? 17 : 0);
    }
    if (footerView_) {
        footerView_->setFrame({0, y, width, footerView_->bounds().height()});
        y += footerView_->bounds().height();
    }
    setContentSize({width, y});
}

void TableView::didAddSubview(View&)
{
    keepOverlaysInFront();
}

void TableView::keepOverlaysInFront()
{
    for (const auto& child : subviews()) {
        if (dynamic_cast<ProgressOverlay*>(child.get())) {
            bringSubviewToFront(*child);
            return;
        }
    }
}

void TableView::encode(ViewEncoder& e) const
{
    ScrollView::encode(e);
    e.setType("tableView");
    e.set("style", style_ == TableViewStyle::Grouped ? "grouped" : "plain");
    if (editing_)
        e.set("editing", true);
    if (separatorStyle_ == TableViewCellSeparatorStyle::None)
        e.set("separatorStyle", "none");
}

} // namespace ui
