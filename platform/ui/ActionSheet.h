#pragma once

#include "platform/ui/AlertView.h"

namespace ui {

class BarButtonItem;

// A set of choices that rises from the bottom: the destructive button first (index 0), then the
// others, then the cancel button last. The delegate is the alert delegate. Main thread only.
class ActionSheet : public AlertView {
  public:
    ActionSheet(std::string title, std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle,
                std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles);

    long destructiveButtonIndex() const { return destructiveIndex_; }
    void showInView(View&) { show(); }
    void showFromBarButtonItem(BarButtonItem&) { show(); }

    void layoutSubviews() override;
    void encode(ViewEncoder& encoder) const override;
};

} // namespace ui
