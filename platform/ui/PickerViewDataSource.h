#pragma once

#include <cstddef>
#include <string>

namespace ui {

class PickerView;

// Says how many wheels a picker has and how many rows each.
class PickerViewDataSource {
  public:
    virtual ~PickerViewDataSource() = default;
    virtual std::size_t numberOfComponentsInPickerView(PickerView&) = 0;
    virtual std::size_t numberOfRowsInComponent(PickerView&, std::size_t component) = 0;
};

// Gives the rows' titles and hears of choices. Optional methods.
class PickerViewDelegate {
  public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView&, std::size_t /*row*/, std::size_t /*component*/) {
        return {};
    }
    virtual void didSelectRow(PickerView&, std::size_t /*row*/, std::size_t /*component*/) {}
    // The size in points of a wheel's row titles.
    virtual double fontSizeForComponent(PickerView&, std::size_t /*component*/) { return 20; }
};

} // namespace ui
