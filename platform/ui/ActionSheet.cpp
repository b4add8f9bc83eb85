/*
 * Orders an action sheet's buttons, lays it out as the alert's sheet panel, and encodes it as an
 * alert with its own type and destructive index.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/ViewEncoder.h"

namespace ui {

ActionSheet::ActionSheet(std::string title, std::weak_ptr<AlertViewDelegate> delegate,
                         std::string cancelButtonTitle, std::string destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : AlertView(std::move(title), std::move(delegate)) {
    // Example: destructive title Delete, other titles A and B, cancel title Cancel gives Delete 0,
    // A 1, B 2 and Cancel 3. With no destructive title the others start at 0 and the destructive
    // index is -1.
    std::vector<std::string> titles;
    long destructive = -1;
    if (!destructiveButtonTitle.empty()) {
        destructive = 0;
        titles.push_back(std::move(destructiveButtonTitle));
    }
    titles.insert(titles.end(), otherButtonTitles.begin(), otherButtonTitles.end());
    long cancel = -1;
    // An empty title means there is no such button, and its index stays -1.
    if (!cancelButtonTitle.empty()) {
        cancel = static_cast<long>(titles.size());
        titles.push_back(std::move(cancelButtonTitle));
    }
    setButtons(std::move(titles), cancel, destructive);
}

void ActionSheet::layoutSubviews() {
    layoutSheetPanel();
}

void ActionSheet::encode(ViewEncoder& e) const {
    AlertView::encode(e);
    e.setType("actionSheet");
    e.set("destructiveIndex", destructiveIndex_);
}

} // namespace ui
