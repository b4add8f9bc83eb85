#pragma once

#include "platform/ui/CarouselDataSource.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {

enum class CarouselType { Linear, CoverFlow, CoverFlow2 };

// Items side by side around a current item in the middle; in the cover-flow styles the others
// stand turned and stacked to both sides. A tap selects an item and brings it to the middle;
// swipes move one item along. Items come from a data source held weakly. Main thread only.
class CarouselView : public View {
  public:
    explicit CarouselView(Rect frame = {});

    CarouselType type() const { return type_; }
    void setType(CarouselType type);
    double decelerationRate() const { return deceleration_; }
    void setDecelerationRate(double rate) { deceleration_ = rate; }

    void setDataSource(std::weak_ptr<CarouselDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    void setDelegate(std::weak_ptr<CarouselDelegate> delegate) { delegate_ = std::move(delegate); }

    void reloadData();
    std::size_t numberOfItems() const { return items_.size(); }
    std::size_t currentItemIndex() const { return current_; }
    void scrollToItemAtIndex(std::size_t index, bool animated);
    std::shared_ptr<View> itemViewAtIndex(std::size_t index) const;

    // The user taps item `index`: it is selected and centred.
    void selectByUser(std::size_t index);
    bool handleTap(Point local) override;
    bool handleSwipe(unsigned direction) override;
    void layoutSubviews() override;
    void encode(ViewEncoder& encoder) const override;

  private:
    double option(CarouselOption option, double standard);
    void moveBy(long steps);

    CarouselType type_ = CarouselType::Linear;
    double deceleration_ = 0.95;
    std::weak_ptr<CarouselDataSource> dataSource_;
    std::weak_ptr<CarouselDelegate> delegate_;
    std::vector<std::shared_ptr<View>> items_;
    std::vector<std::shared_ptr<View>> containers_;
    std::vector<double> itemTilt_;
    std::size_t current_ = 0;
};

} // namespace ui
