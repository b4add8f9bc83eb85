/*
 * Builds a dimmed full-size view holding a rounded panel with a title label, a message label,
 * optional text fields, an optional content view and one button per title. Button titles and the
 * cancel and destructive indexes are set together, and every change rebuilds all buttons. Each
 * button's tag and tap handler carry its index, which pressButton routes either to onButtonPressed
 * or to the delegate and dismissWithClickedButtonIndex. Layout measures text and fields top down,
 * fits buttons and content into the panel height, then centres the panel and scales it when the
 * screen is too short. show and dismiss add and remove the view on the application's window,
 * guarded by visible_.
 */
#include "platform/ui/AlertView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewEncoder.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double panelWidth = 270;
constexpr double buttonHeight = 44;
constexpr double inset = 16;
} // namespace

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
    build();
    // A non-empty cancel title becomes button 0 and shifts the other titles by one. An empty one
    // leaves no cancel button (-1), and the others start at 0. No alert made here gets a
    // destructive button.
    long cancelIndex = cancelButtonTitle.empty() ? -1 : 0;
    std::vector<std::string> titles;
    if (cancelIndex == 0)
        titles.push_back(std::move(cancelButtonTitle));
    titles.insert(titles.end(), otherButtonTitles.begin(), otherButtonTitles.end());
    setButtons(std::move(titles), cancelIndex, -1);
}

AlertView::AlertView(std::string title, std::weak_ptr<AlertViewDelegate> delegate)
    : title_(std::move(title)), delegate_(std::move(delegate)) {
    // Leaves the buttons empty; a subclass supplies them through setButtons.
    build();
}

void AlertView::build() {
    setBackgroundColor(Color::blackColor().withAlpha(0.4));
    panel_ = std::make_shared<View>();
    panel_->setName("alertPanel");
    panel_->setBackgroundColor(Color::white(0.97, 0.98));
    panel_->layer().cornerRadius = 13;
    panel_->setClipsToBounds(true);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font("HelveticaNeue-Bold", 17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setFont(Font::system(13));
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    addSubview(panel_);
    panel_->addSubview(titleLabel_);
    panel_->addSubview(messageLabel_);
    // The protected constructor gives no message, so message_ is empty there and the message label
    // takes no height in layout.
    titleLabel_->setText(title_);
    messageLabel_->setText(message_);
}

void AlertView::setTitle(std::string title) {
    title_ = std::move(title);
    titleLabel_->setText(title_);
    setNeedsLayout();
}

void AlertView::setMessage(std::string message) {
    message_ = std::move(message);
    messageLabel_->setText(message_);
    setNeedsLayout();
}

void AlertView::setButtons(std::vector<std::string> titles, long cancelIndex, long destructiveIndex) {
    buttonTitles_ = std::move(titles);
    cancelIndex_ = cancelIndex;
    destructiveIndex_ = destructiveIndex;
    rebuildButtons();
}

long AlertView::addButtonWithTitle(std::string title) {
    buttonTitles_.push_back(std::move(title));
    rebuildButtons();
    // Returns the new button's index: with a cancel button and two others, the next title added is
    // index 3.
    return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(long index) const {
    // Out-of-range indexes, including -1, give an empty title.
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[static_cast<std::size_t>(index)]
                                                   : std::string();
}

long AlertView::firstOtherButtonIndex() const {
    // With cancel 0, no destructive button and three buttons this gives 1; with only a cancel
    // button it gives -1.
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_ && i != destructiveIndex_)
            return i;
    return -1;
}

void AlertView::rebuildButtons() {
    // Every change starts over: old buttons leave the panel so none stays behind with a stale
    // index.
    for (auto& button : buttons_)
        button->removeFromSuperview();
    buttons_.clear();
    for (long i = 0; i < numberOfButtons(); ++i) {
        auto button = Button::make(ButtonType::System);
        button->setTitle(buttonTitles_[static_cast<std::size_t>(i)]);
        button->setFont(i == cancelIndex_ ? Font("HelveticaNeue-Bold", 17) : Font::system(17));
        if (i == destructiveIndex_)
            button->setTitleColor(Color::rgb(1, 0.23, 0.19));
        button->setTag(static_cast<int>(i));
        button->setName("alertButton");
        button->layer().borderWidth = 0.5;
        button->layer().borderColor = Color::white(0.8);
        // Each handler keeps the index it was built with, which is why any change to the titles
        // rebuilds all buttons.
        button->addAction(ControlEvent::TouchUpInside, [this, i](Control&) { pressButton(i); });
        panel_->addSubview(button);
        buttons_.push_back(button);
    }
    setNeedsLayout();
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
    style_ = style;
    for (auto& field : textFields_)
        field->removeFromSuperview();
    textFields_.clear();
    // Default has no fields, login and password has two, and the other two input styles have one.
    // Old fields are dropped first, so switching style leaves no extras.
    int count = style == AlertViewStyle::Default ? 0 : style == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        auto field = std::make_shared<TextField>();
        field->setBorderStyle(TextBorderStyle::Line);
        field->setFont(Font::system(13));
        field->setBackgroundColor(Color::whiteColor());
        bool secure = style == AlertViewStyle::SecureTextInput ||
                      (style == AlertViewStyle::LoginAndPasswordInput && i == 1);
        field->setSecureTextEntry(secure);
        if (style == AlertViewStyle::LoginAndPasswordInput)
            field->setPlaceholder(i == 0 ? "Login" : "Password");
        field->setName(i == 0 ? "alertTextField" : "alertSecondTextField");
        panel_->addSubview(field);
        textFields_.push_back(field);
    }
    setNeedsLayout();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(std::size_t index) const {
    return index < textFields_.size() ? textFields_[index] : nullptr;
}

double AlertView::alertWidth() const {
    return panelWidth;
}

void AlertView::setAlertHeight(double height) {
    alertHeight_ = height;
    setNeedsLayout();
}

std::shared_ptr<View> AlertView::contentView() {
    if (!contentView_) {
        contentView_ = std::make_shared<View>();
        contentView_->setName("alertContentView");
        // Inserted at subview index 0, below the labels and buttons already in the panel.
        panel_->insertSubview(contentView_, 0);
        setNeedsLayout();
    }
    return contentView_;
}

void AlertView::show() {
    auto* app = Application::current();
    auto window = app ? app->window() : nullptr;
    // Without an application or window the alert stays hidden and visible_ stays false, so a later
    // dismiss does nothing.
    if (!window) {
        foundation::Log::message("An alert was shown without a window: " + title_);
        return;
    }
    visible_ = true;
    window->showAlert(shared_from_this());
    setNeedsLayout();
    layoutIfNeeded();
}

void AlertView::dismissWithClickedButtonIndex(long index, bool) {
    // A second dismiss, or one before show, is ignored, so the delegate hears at most one
    // dismissal per showing.
    if (!visible_)
        return;
    // Holds the view so it outlives its removal from the window until the posted did-dismiss call
    // has run.
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    auto delegate = delegate_.lock();
    if (delegate)
        delegate->alertViewWillDismissWithButtonIndex(*this, index);
    visible_ = false;
    // A text input of the alert gives up the keyboard with it.
    endEditing();
    if (Window* w = window())
        w->removeAlert(*this);
    std::weak_ptr<AlertViewDelegate> weakDelegate = delegate_;
    // Did-dismiss is posted to the main run loop, so it arrives after this call returns; it is
    // skipped if the delegate has gone by then.
    foundation::RunLoop::main().post([self, weakDelegate, index] {
        if (auto d = weakDelegate.lock())
            d->alertViewDidDismissWithButtonIndex(*self, index);
    });
}

void AlertView::pressButton(long index) {
    if (index < 0 || index >= numberOfButtons())
        return;
    // Keeps the view alive while the callback or the delegate runs.
    auto self = shared_from_this();
    // With onButtonPressed set, the delegate hears neither clicked nor dismissal from here; the
    // callback decides what follows.
    if (onButtonPressed) {
        onButtonPressed(index);
        return;
    }
    if (auto delegate = delegate_.lock())
        delegate->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::layoutAlertPanel() {
    double width = panelWidth - 2 * inset;
    double y = 20;
    // Empty text takes no height and no 4-point gap; a 22-point title moves y from 20 to 46.
    auto placeText = [&](const std::shared_ptr<Label>& label) {
        if (label->text().empty()) {
            label->setFrame({inset, y, width, 0});
            return;
        }
        double height = label->sizeThatFits({width, 0}).height;
        label->setFrame({inset, y, width, height});
        y += height + 4;
    };
    placeText(titleLabel_);
    placeText(messageLabel_);
    for (auto& field : textFields_) {
        y += 6;
        field->setFrame({inset, y, width, 26});
        y += 26;
    }
    // Exactly two buttons share one 44-point row; any other count stacks them at 44 points each.
    bool sideBySide = buttons_.size() == 2;
    double buttonsHeight = sideBySide ? buttonHeight : buttonHeight * static_cast<double>(buttons_.size());
    double shift = 0;
    double contentBottom = 0;
    if (contentView_ && !contentView_->subviews().empty()) {
        double top = INFINITY;
        double bottom = 0;
        for (const auto& view : contentView_->subviews()) {
            top = std::min(top, view->frame().minY());
            bottom = std::max(bottom, view->frame().maxY());
        }
        // A text longer than the caller left room for moves the content down instead of under it.
        shift = std::max(0.0, y - top);
        // Content whose top view starts at y 30 under text ending at 46 moves down by 16;
        // contentBottom leaves 8 points under its lowest view.
        contentBottom = shift + bottom + 8;
    }
    // The largest of three needs wins: text plus 16 points plus buttons, the caller's height plus
    // the shift, or the content plus buttons. A 22-point title alone with two buttons gives max(46
    // + 16 + 44, 0, 44) = 106, putting the buttons at y 62.
    double height = std::max({y + 16 + buttonsHeight, alertHeight_ + shift, contentBottom + buttonsHeight});
    y = height - buttonsHeight;
    // Stacked buttons put the cancel button last, at the bottom.
    std::vector<std::shared_ptr<Button>> order = buttons_;
    // The rotation moves the cancel button to the end and keeps the others in order: buttons [C,
    // A, B] with cancel 0 lay out as A, B, C.
    if (!sideBySide && cancelIndex_ >= 0 && cancelIndex_ < static_cast<long>(order.size()))
        std::rotate(order.begin() + cancelIndex_, order.begin() + cancelIndex_ + 1, order.end());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (sideBySide)
            order[i]->setFrame({i * panelWidth / 2, y, panelWidth / 2, buttonHeight});
        else
            order[i]->setFrame({0, y + i * buttonHeight, panelWidth, buttonHeight});
    }
    if (contentView_)
        contentView_->setFrame({0, shift, panelWidth, height - shift});
    placePanel(panelWidth, height);
}

void AlertView::placePanel(double width, double height) {
    constexpr double screenMargin = 10;
    double room = bounds().height() - 2 * screenMargin;
    // The transform is reset first so the frame is set in unscaled points and an earlier scale
    // does not linger.
    panel_->setTransform(Transform::identity());
    panel_->setFrame({(bounds().width() - width) / 2, (bounds().height() - height) / 2, width, height});
    // A 480-point-high view leaves 460 points of room, so a 500-point panel is scaled by 0.92;
    // with no room at all the panel stays unscaled.
    if (height > room && room > 0)
        panel_->setTransform(Transform::scale(room / height, room / height));
}

// Action sheets: a panel at the bottom with the title, the buttons in order and the cancel button
// last, set apart.
void AlertView::layoutSheetPanel() {
    double width = std::min(bounds().width() - 16, 400.0);
    double y = 0;
    if (!titleLabel_->text().empty()) {
        double height = titleLabel_->sizeThatFits({width - 2 * inset, 0}).height;
        titleLabel_->setFrame({inset, 14, width - 2 * inset, height});
        y = height + 28;
    }
    double gap = 8;
    // The cancel button gets an extra 8-point gap above it. With three 52-point rows and cancel at
    // index 2, it starts at 112 and the panel is 164 tall.
    double cancelExtra = cancelIndex_ >= 0 ? gap : 0;
    for (long i = 0; i < numberOfButtons(); ++i) {
        double extra = i == cancelIndex_ ? cancelExtra : 0;
        buttons_[static_cast<std::size_t>(i)]->setFrame({0, y + extra, width, buttonHeight + 8});
        y += buttonHeight + 8 + extra;
    }
    // The panel sits 8 points above the bottom edge, and its height is the sum of the rows.
    panel_->setFrame({(bounds().width() - width) / 2, bounds().height() - y - gap, width, y});
}

void AlertView::layoutSubviews() {
    layoutAlertPanel();
}

void AlertView::encode(ViewEncoder& e) const {
    // Adds the alert's text, button titles and cancel index to what the base view encodes.
    View::encode(e);
    e.setType("alert");
    e.set("title", title_);
    e.set("message", message_);
    e.set("buttons", buttonTitles_);
    e.set("cancelIndex", cancelIndex_);
}

} // namespace ui
