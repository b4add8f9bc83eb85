#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Label;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { SingleLine, None };

// Rows in sections, with header and footer titles, filled from a data source and sized by a
// delegate, both held weakly. Only the rows within the bounds have cells: a reload asks for every
// row's height but for the cells on screen only, and a scroll hands the cells that leave the
// screen out again by reuse identifier to the rows that come on, so a list of thousands costs a
// screenful. Supports selection, swipe to delete and, in editing mode, insertion, deletion and
// moves. A progress overlay added to the table stays in front of the rows. Main thread only.
class TableView : public ScrollView {
  public:
    static constexpr double standardRowHeight = 44;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    // Adds a table named `name` that fills `parent` and follows its size, with its data source and
    // delegate; it loads no rows yet.
    static std::shared_ptr<TableView> addTo(View& parent, std::string name, TableViewStyle style,
                                            std::weak_ptr<TableViewDataSource> dataSource,
                                            std::weak_ptr<TableViewDelegate> delegate);

    TableViewStyle style() const { return style_; }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    const std::shared_ptr<View>& tableHeaderView() const { return headerView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return footerView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    // A short text shown where the rows would be while the table has none, saying what to do
    // next, so an empty list never reads as a blank or broken screen; empty: none.
    void setEmptyHint(const std::string& text);
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    void reloadData();
    void reloadRows(const std::vector<IndexPath>&) { reloadData(); }
    void insertRows(const std::vector<IndexPath>&) { reloadData(); }
    void deleteRows(const std::vector<IndexPath>&) { reloadData(); }
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);

    std::size_t numberOfSections() const { return sections_.size(); }
    std::size_t numberOfRowsInSection(std::size_t section) const;
    // The row's cell while it is on screen, else none.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    Rect rectForRowAtIndexPath(IndexPath indexPath) const;
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                              TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);
    void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated);

    // What a user does: tap a row, swipe it away, insert at it or move it (editing mode). The row
    // comes on screen first, as a person scrolls to it.
    void selectRowByUser(IndexPath indexPath);
    bool deleteRowByUser(IndexPath indexPath);
    bool insertRowByUser(IndexPath indexPath);
    // Editing mode: drags a movable row to another row of the same section.
    bool moveRowByUser(IndexPath from, IndexPath to);

    void layoutSubviews() override;
    void encode(ViewEncoder& encoder) const override;

  protected:
    void didAddSubview(View& view) override;
    void contentOffsetDidChange() override { tileRows(); }

  private:
    struct Section {
        std::shared_ptr<View> header;
        std::shared_ptr<View> footer;
        std::vector<double> heights;
        // Each row's top in the content, from the last layout.
        std::vector<double> tops;
    };
    std::shared_ptr<View> makeHeaderFooter(const std::string& title, bool header) const;
    TableViewCellEditingStyle editingStyleFor(IndexPath indexPath);
    bool commitEdit(IndexPath indexPath, TableViewCellEditingStyle style);
    void keepOverlaysInFront();
    bool hasRow(IndexPath indexPath) const;
    bool hasRows() const;
    double placeEmptyHint(double top, double width);
    bool bringRowOnScreen(IndexPath indexPath);
    void tileRows();
    void showCell(IndexPath indexPath);
    void recycle(const std::shared_ptr<TableViewCell>& cell);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = standardRowHeight;
    std::shared_ptr<View> headerView_;
    std::shared_ptr<View> footerView_;
    std::shared_ptr<Label> emptyHint_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    bool allowsSelection_ = true;
    bool editing_ = false;
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> onScreen_;
    std::multimap<std::string, std::shared_ptr<TableViewCell>> reusable_;
    std::optional<IndexPath> selected_;
};

} // namespace ui
