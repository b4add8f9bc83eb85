#include "platform/ui/NavigationBar.h"

#include "platform/ui/ViewEncoder.h"

#include <algorithm>

namespace ui {

namespace {

// The back button keeps the title of the screen below while that leaves `title` (the width the
// screen's title needs) its room, as the platform does; else it says "Back", and when even that
// is too long only its chevron shows. Answers the button's width.
double fitBackButton(Button& button, const NavigationItem& below, double title, double room) {
    constexpr double longest = 110;
    constexpr double gap = 8;
    const std::string belowTitle = below.backButtonTitle().empty() ? below.title() : below.backButtonTitle();
    const std::string candidates[] = {belowTitle.empty() ? std::string("Back") : belowTitle, "Back", ""};
    double width = 0;
    for (const auto& candidate : candidates) {
        button.setTitle(candidate.empty() ? std::string("\u2039") : "\u2039 " + candidate);
        width = button.sizeThatFits({}).width;
        if (width <= longest && width + gap + title <= room)
            return width;
    }
    return width;
}

} // namespace

NavigationBar::NavigationBar(Rect frame) : View(frame) {
    setBackgroundColor(Color::rgb(0.97, 0.97, 0.97, 0.96));
    setAutoresizingMask(AutoresizingFlexibleWidth);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font("HelveticaNeue-Medium", 17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    backButton_ = Button::make(ButtonType::System);
    backButton_->setName("backButton");
    backButton_->setFont(Font::system(17));
    backButton_->addAction(ControlEvent::TouchUpInside, [this](Control&) {
        if (onBack)
            onBack();
    });
}

void NavigationBar::showItems(std::shared_ptr<NavigationItem> top, std::shared_ptr<NavigationItem> below) {
    for (auto& item : {top_, below_})
        if (item)
            item->setChangeHandler(nullptr);
    top_ = std::move(top);
    below_ = std::move(below);
    std::weak_ptr<View> weak = weak_from_this();
    for (auto& item : {top_, below_}) {
        if (item)
            item->setChangeHandler([weak] {
                if (auto bar = weak.lock())
                    bar->setNeedsLayout();
            });
    }
    setNeedsLayout();
    layoutIfNeeded();
}

// The items' current views, placed again at every layout so that changes to the items show.
void NavigationBar::placeItems() {
    for (auto& view : placed_)
        view->removeFromSuperview();
    placed_.clear();
    if (!top_)
        return;
    auto place = [this](const std::shared_ptr<View>& view) {
        if (!view)
            return;
        addSubview(view);
        placed_.push_back(view);
    };
    if (top_->titleView()) {
        place(top_->titleView());
    } else {
        titleLabel_->setText(top_->title());
        place(titleLabel_);
    }
    if (!top_->leftBarButtonItems().empty()) {
        for (auto& item : top_->leftBarButtonItems())
            place(item->view());
    } else if (below_ && !top_->hidesBackButton()) {
        place(backButton_);
    }
    for (auto& item : top_->rightBarButtonItems())
        place(item->view());
}

void NavigationBar::layoutSubviews() {
    placeItems();
    if (!top_)
        return;
    constexpr double margin = 8;
    double height = bounds().height();
    double left = margin;
    if (!top_->leftBarButtonItems().empty()) {
        for (auto& item : top_->leftBarButtonItems()) {
            double width = item->preferredWidth();
            if (auto view = item->view())
                view->setFrame({left, 0, width, height});
            left += width + margin;
        }
    }
    double right = bounds().width() - margin;
    for (auto& item : top_->rightBarButtonItems()) {
        double width = item->preferredWidth();
        right -= width;
        if (auto view = item->view())
            view->setFrame({right, 0, width, height});
        // A space sets the gap to its neighbour itself.
        if (!item->isSpace())
            right -= margin;
    }
    if (backButton_->superview().get() == this) {
        const double title =
            top_->titleView() ? top_->titleView()->frame().width() : titleLabel_->sizeThatFits({}).width;
        double width = fitBackButton(*backButton_, *below_, title, right - left - margin);
        backButton_->setFrame({left, 0, width, height});
        left += width + margin;
    }
    // The title stays centred on the bar while it clears the items on both sides; a title too long
    // for that moves off centre into the room between the items before it is cut.
    double side = std::max(left, bounds().width() - right);
    double width = std::max(0.0, bounds().width() - 2 * side);
    auto title = top_->titleView() ? top_->titleView() : std::static_pointer_cast<View>(titleLabel_);
    if (top_->titleView()) {
        Rect f = title->frame();
        title->setFrame(
            {(bounds().width() - f.width()) / 2, (height - f.height()) / 2, f.width(), f.height()});
        return;
    }
    const double needed = titleLabel_->sizeThatFits({}).width;
    if (needed <= width) {
        title->setFrame({side, 0, width, height});
        return;
    }
    const double room = std::max(0.0, right - left);
    const double shown = std::min(needed, room);
    const double centred = (bounds().width() - shown) / 2;
    title->setFrame({std::clamp(centred, left, right - shown), 0, shown, height});
}

void NavigationBar::encode(ViewEncoder& e) const {
    View::encode(e);
    e.setType("navigationBar");
    if (top_)
        e.set("title", top_->title());
}

} // namespace ui
