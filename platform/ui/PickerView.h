#pragma once

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// Wheels of rows, one selected row per wheel, filled from a data source and a delegate held
// weakly. Main thread only.
class PickerView : public View {
  public:
    explicit PickerView(Rect frame = {});
    // Adds a picker named `name`, `height` high, across the top of `parent` and following its
    // width, with its data source and delegate.
    static std::shared_ptr<PickerView> addTo(View& parent, std::string name, double height,
                                             std::weak_ptr<PickerViewDataSource> dataSource,
                                             std::weak_ptr<PickerViewDelegate> delegate);

    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
        dataSource_ = std::move(dataSource);
    }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::size_t numberOfComponents() const;
    std::size_t numberOfRowsInComponent(std::size_t component) const;
    // -1 when the wheel has no rows.
    long selectedRowInComponent(std::size_t component) const;
    void selectRow(std::size_t row, std::size_t component, bool animated = false);
    void reloadAllComponents() {}

    // The user turns a wheel to a row; the delegate hears of it.
    void selectByUser(std::size_t row, std::size_t component);
    void encode(ViewEncoder& encoder) const override;

  private:
    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    mutable std::vector<std::size_t> selected_;
};

} // namespace ui
