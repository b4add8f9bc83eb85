#pragma once

#include "platform/ui/BarButtonItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// What a navigation bar shows for one screen: its title (or a title view), the items on either
// side and the back item the next screen shows. Owned by its view controller; main thread only.
class NavigationItem {
  public:
    explicit NavigationItem(std::string title = {}) : title_(std::move(title)) {}
    NavigationItem(const NavigationItem&) = delete;
    NavigationItem& operator=(const NavigationItem&) = delete;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) {
        title_ = std::move(title);
        changed();
    }
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view) {
        titleView_ = std::move(view);
        changed();
    }

    std::shared_ptr<BarButtonItem> leftBarButtonItem() const {
        return left_.empty() ? nullptr : left_.front();
    }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        setItems(left_, std::move(item));
        changed();
    }
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
        left_ = std::move(items);
        changed();
    }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const {
        return right_.empty() ? nullptr : right_.front();
    }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        setItems(right_, std::move(item));
        changed();
    }
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
        right_ = std::move(items);
        changed();
    }

    // The title of the back button shown on top of this item (empty: this item's title).
    const std::string& backButtonTitle() const { return backTitle_; }
    void setBackButtonTitle(std::string title) {
        backTitle_ = std::move(title);
        changed();
    }
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides) {
        hidesBackButton_ = hides;
        changed();
    }

    // The bar showing this item hears of every change.
    void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

  private:
    void changed() {
        if (onChange_)
            onChange_();
    }
    static void setItems(std::vector<std::shared_ptr<BarButtonItem>>& items,
                         std::shared_ptr<BarButtonItem> item) {
        items.clear();
        if (item)
            items.push_back(std::move(item));
    }

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<BarButtonItem>> left_;
    std::vector<std::shared_ptr<BarButtonItem>> right_;
    std::string backTitle_;
    bool hidesBackButton_ = false;
    std::function<void()> onChange_;
};

} // namespace ui
