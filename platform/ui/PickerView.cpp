/*
 * Answers a picker's wheel and row counts by asking the data source each time, so the counts
 * follow the source without a reload. The selected rows are kept in the picker and clamped to the
 * current row count when read. Row titles and font sizes come from the delegate only when the
 * picker is encoded, and only a choice made through selectByUser reaches the delegate.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/ViewEncoder.h"

namespace ui {

// An empty frame keeps its origin but takes a size of 320 by 216.
PickerView::PickerView(Rect frame) : View(frame.isEmpty() ? Rect{frame.origin, {320, 216}} : frame) {
    setBackgroundColor(Color::whiteColor());
}

std::shared_ptr<PickerView> PickerView::addTo(View& parent, std::string name, double height,
                                              std::weak_ptr<PickerViewDataSource> dataSource,
                                              std::weak_ptr<PickerViewDelegate> delegate) {
    // The picker starts at the parent's top left with the parent's current width, and the
    // flexible-width mask then keeps that width in step with the parent.
    auto picker = std::make_shared<PickerView>(Rect{0, 0, parent.bounds().width(), height});
    picker->setName(std::move(name));
    picker->setAutoresizingMask(AutoresizingFlexibleWidth);
    picker->setDataSource(std::move(dataSource));
    picker->setDelegate(std::move(delegate));
    parent.addSubview(picker);
    return picker;
}

std::size_t PickerView::numberOfComponents() const {
    auto source = dataSource_.lock();
    // A data source that has gone away counts as no wheels; the const_cast is needed because the
    // source's methods take a non-const picker.
    return source ? source->numberOfComponentsInPickerView(const_cast<PickerView&>(*this)) : 0;
}

std::size_t PickerView::numberOfRowsInComponent(std::size_t component) const {
    auto source = dataSource_.lock();
    // An out-of-range component answers 0 rows, so callers need no bounds check of their own.
    if (!source || component >= numberOfComponents())
        return 0;
    return source->numberOfRowsInComponent(const_cast<PickerView&>(*this), component);
}

long PickerView::selectedRowInComponent(std::size_t component) const {
    std::size_t rows = numberOfRowsInComponent(component);
    if (rows == 0)
        return -1;
    // A wheel never selected reads as row 0, and a stored row past the current count is clamped:
    // with 5 rows and row 7 stored, row 4 is answered.
    std::size_t row = component < selected_.size() ? selected_[component] : 0;
    return static_cast<long>(std::min(row, rows - 1));
}

void PickerView::selectRow(std::size_t row, std::size_t component, bool) {
    // Out-of-range rows and components are ignored; the store then grows with zeros, so choosing
    // in component 2 from an empty store gives {0, 0, row}.
    if (component >= numberOfComponents() || row >= numberOfRowsInComponent(component))
        return;
    if (selected_.size() <= component)
        selected_.resize(component + 1, 0);
    selected_[component] = row;
}

void PickerView::selectByUser(std::size_t row, std::size_t component) {
    if (component >= numberOfComponents() || row >= numberOfRowsInComponent(component))
        return;
    selectRow(row, component);
    // The delegate is told only after the row has passed the same bounds check and been stored.
    if (auto delegate = delegate_.lock())
        delegate->didSelectRow(*this, row, component);
}

void PickerView::encode(ViewEncoder& e) const {
    View::encode(e);
    e.setType("picker");
    auto delegate = delegate_.lock();
    foundation::Json components = foundation::Json::array();
    auto& self = const_cast<PickerView&>(*this);
    // Each wheel is written as its row titles, its selected row and its font size; with no
    // delegate the titles are empty and the size is 20.
    for (std::size_t c = 0; c < numberOfComponents(); ++c) {
        foundation::Json rows = foundation::Json::array();
        for (std::size_t r = 0; r < numberOfRowsInComponent(c); ++r)
            rows.push_back(delegate ? delegate->titleForRow(self, r, c) : std::string());
        components.push_back({{"rows", rows},
                              {"selected", selectedRowInComponent(c)},
                              {"fontSize", delegate ? delegate->fontSizeForComponent(self, c) : 20.0}});
    }
    e.set("components", components);
}

} // namespace ui
