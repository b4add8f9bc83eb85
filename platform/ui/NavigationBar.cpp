#include "platform/ui/NavigationBar.h"

#include "platform/ui/ViewEncoder.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A title is drawn at its full size on one line while it fits; then shrunk, down to the smallest
// one-line size; then on two smaller lines, the second cut only when even that is too little.
constexpr double titleSize = 17;
constexpr double smallestOneLineSize = 12;
constexpr double twoLineSize = 13;
constexpr double smallestTwoLineSize = 11;

// The least width `text` can be drawn in, in the title's font, within `room`: a short title on one
// line at the smallest size; a title that needs more than half the room even so, half of it on each
// of two lines at the smallest size, which leaves the back button its words.
double leastTitleWidth(const Font& font, const std::string& text, double room) {
    const double oneLine = std::ceil(font.withSize(smallestOneLineSize).widthOfText(text));
    if (oneLine <= room / 2)
        return oneLine;
    return std::min(room, std::ceil(font.withSize(smallestTwoLineSize).widthOfText(text) / 2));
}

// The back button keeps the title of the screen below while that leaves the screen's title its
// full room (`title`, the width it takes at its full size), as the platform does; else it says
// "Back", with the title at full size or, failing that, shrunk (`leastTitle`, the least width it
// can be drawn in); only when even that is too long does the chevron show alone. Answers the
// button's width.
double fitBackButton(Button& button, const NavigationItem& below, double title, double leastTitle,
                     double room) {
    constexpr double longest = 110;
    constexpr double gap = 8;
    const std::string belowTitle = below.backButtonTitle().empty() ? below.title() : below.backButtonTitle();
    const struct {
        std::string caption;
        double title;
    } candidates[] = {{belowTitle.empty() ? std::string("Back") : belowTitle, title},
                      {"Back", title},
                      {"Back", leastTitle},
                      {"", 0}};
    double width = 0;
    for (const auto& candidate : candidates) {
        button.setTitle(candidate.caption.empty() ? std::string("\u2039") : "\u2039 " + candidate.caption);
        width = button.sizeThatFits({}).width;
        if (candidate.caption.empty() || (width <= longest && width + gap + candidate.title <= room))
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
        const Font font = titleLabel_->font().withSize(titleSize);
        const double title = top_->titleView() ? top_->titleView()->frame().width()
                                               : std::ceil(font.widthOfText(top_->title()));
        const double leastTitle =
            top_->titleView() ? title : leastTitleWidth(font, top_->title(), right - left);
        double width = fitBackButton(*backButton_, *below_, title, leastTitle, right - left - margin);
        backButton_->setFrame({left, 0, width, height});
        left += width + margin;
    }
    if (top_->titleView()) {
        Rect f = top_->titleView()->frame();
        top_->titleView()->setFrame(
            {(bounds().width() - f.width()) / 2, (height - f.height()) / 2, f.width(), f.height()});
        return;
    }
    placeTitle(left, right);
}

// The title stays centred on the bar while it clears the items on both sides; a title too long
// for that moves off centre into the room between the items, then shrinks, then takes two lines.
void NavigationBar::placeTitle(double left, double right) {
    const double height = bounds().height();
    const double room = std::max(0.0, right - left);
    const Font font = titleLabel_->font().withSize(titleSize);
    const std::string& text = titleLabel_->text();
    const bool oneLine = std::ceil(font.withSize(smallestOneLineSize).widthOfText(text)) <= room;
    titleLabel_->setFont(oneLine ? font : font.withSize(twoLineSize));
    titleLabel_->setNumberOfLines(oneLine ? 1 : 2);
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    titleLabel_->setMinimumScaleFactor(oneLine ? smallestOneLineSize / titleSize
                                               : smallestTwoLineSize / twoLineSize);
    const double needed = oneLine ? std::min(room, std::ceil(font.widthOfText(text))) : room;
    const double side = std::max(left, bounds().width() - right);
    const double centredRoom = std::max(0.0, bounds().width() - 2 * side);
    if (needed <= centredRoom) {
        titleLabel_->setFrame({side, 0, centredRoom, height});
        return;
    }
    const double centred = (bounds().width() - needed) / 2;
    titleLabel_->setFrame({std::clamp(centred, left, right - needed), 0, needed, height});
}

void NavigationBar::encode(ViewEncoder& e) const {
    View::encode(e);
    e.setType("navigationBar");
    if (top_)
        e.set("title", top_->title());
}

} // namespace ui
