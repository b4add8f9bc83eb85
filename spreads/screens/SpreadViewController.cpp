/*
 * Shows a drawn user spread on its layout and carries the spread's controls. displaySpread runs
 * the drawing: prepareDrawing builds a Pass holding the blocks, names, text colour, flags, scale
 * and offset, and fitToSpreadArea shrinks it into the space the bars leave. Then, for each
 * position, placeCard, placeLabel and placeNumerologyButton reuse or create views kept in three
 * lists indexed by position. Stacking by Z and the background follow. The lists outlive each
 * drawing, so rotation, the label switch and each appearance move the same views instead of
 * rebuilding them. Tags on card views and numerology buttons index the spread's cards and entries.
 * On iPad a tap posts a notification, while on iPhone it performs a segue. Handlers are wrapped by
 * weakCall and do nothing once the screen is gone.
 */
#include "spreads/screens/SpreadViewController.h"

#include "app/UserDefaults.h"
#include "decks/CardDetailViewController.h"
#include "decks/CardViewerNotifications.h"
#include "decks/TarotCard.h"
#include "decks/TarotTableCloth.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ReviewPrompt.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/ViewSnapshot.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/TarotSpreads.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/NumerologyEntryReceiver.h"
#include "spreads/screens/SpreadDeletion.h"
#include "spreads/screens/SpreadLayoutHelper.h"
#include "spreads/screens/SpreadNavigation.h"
#include "spreads/screens/SpreadNotesViewController.h"

namespace {

// Puts `item` at `position` of a list that grows one position at a time.
template <typename View>
int store(std::vector<std::shared_ptr<View>>& list, std::size_t position, std::shared_ptr<View> item) {
    // A position inside the list is replaced in place; any other position is appended at the end.
    // The index actually used is returned and becomes the view's tag. For example, with two views
    // and position 5, the view is stored and tagged at 2.
    if (position < list.size()) {
        list[position] = std::move(item);
        return static_cast<int>(position);
    }
    list.push_back(std::move(item));
    return static_cast<int>(list.size() - 1);
}

template <typename View> void hideAt(const std::vector<std::shared_ptr<View>>& list, std::size_t position) {
    // Positions with no view yet are ignored.
    if (position < list.size()) {
        list[position]->setHidden(true);
    }
}

// Moves a view kept from an earlier drawing to `frame` and shows it.
void moveTo(ui::View& view, const ui::Rect& frame) {
    // Shows again a view that hidePosition or placeLabel may have hidden.
    view.setFrame(frame);
    view.setHidden(false);
}

} // namespace

template <typename Handler> std::function<void()> SpreadViewController::weakCall(Handler handler) {
    // Only a weak reference is captured, and it is cast back to this type, so each handler
    // receives the screen itself and is skipped once the screen is freed.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    return [weak, handler] {
        if (auto self = std::dynamic_pointer_cast<SpreadViewController>(weak.lock())) {
            handler(*self);
        }
    };
}

void SpreadViewController::viewDidLoad() {
    SpreadDisplayViewController::viewDidLoad();
    // A short back title leaves the card viewer's bar room for the card's name.
    navigationItem()->setBackButtonTitle("Spread");
    // With no template the analytics title ends in an empty name.
    foundation::Analytics::shared().screen("Spread View : " + (spreadTemplate ? spreadTemplate->title : ""));
    // Runs after the base class has loaded its views.
    buildControls();
}

void SpreadViewController::buildControls() {
    ui::View& root = *view();
    const ui::Rect bounds = root.bounds();
    // Worded items: every device's font has the words, not every one has the pictograms.
    const auto titled = [this](const char* title, auto handler) {
        auto call = weakCall(handler);
        return std::make_shared<ui::BarButtonItem>(title, ui::BarButtonItemStyle::Plain,
                                                   [call](ui::BarButtonItem&) { call(); });
    };
    saveButton = titled("Save", [](SpreadViewController& self) { self.saveButtonSelected(); });
    // Delete and Share as the system's icons leave the bar's title the room a spread's name needs.
    const auto icon = [this](ui::BarButtonSystemItem item, auto handler) {
        auto call = weakCall(handler);
        return std::make_shared<ui::BarButtonItem>(item, [call](ui::BarButtonItem&) { call(); });
    };
    trashButton =
        icon(ui::BarButtonSystemItem::Trash, [](SpreadViewController& self) { self.trashSpreadButton(); });
    shareButton =
        icon(ui::BarButtonSystemItem::Action, [](SpreadViewController& self) { self.shareButtonSelected(); });
    // 12-point gaps separate Trash from Share and Share from the bar's edge on iPhone.
    barSpacingRight = ui::BarButtonItem::fixedSpace(12);
    barSpacingLeft = ui::BarButtonItem::fixedSpace(12);
    // The notes screen receives the spread in prepareForSegue through UserSpreadReceiver.
    notesButton = titled("Notes", [](SpreadViewController& self) { self.performSegue("toUserNotes"); });
    readingsButton = titled("Readers", [](SpreadViewController& self) { self.tarotReadersButton(); });

    // In the top strip the layouts leave free, where the small buttons are hidden while the
    // picture is taken.
    copyrightLabel = std::make_shared<ui::Label>(ui::Rect{0, 4, bounds.width(), 20}, copyrightText());
    copyrightLabel->setName("copyrightLabel");
    copyrightLabel->setFont(ui::Font::system(12));
    copyrightLabel->setTextAlignment(ui::TextAlignment::Center);
    copyrightLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // Stays hidden except while shareButtonSelected takes the picture.
    copyrightLabel->setHidden(true);
    root.addSubview(copyrightLabel);

    // Notes sits at the left of the bottom bar and Readers is pushed to the right.
    addBottomToolBar({notesButton, ui::BarButtonItem::flexibleSpace(), readingsButton});
    navControlButton =
        addCornerButton("navControlButton", "\u2630", bounds.width() - 40,
                        weakCall([](SpreadViewController& self) { self.navigationBarRevealButton(); }));
    labellingOnOffButton =
        addCornerButton("labellingOnOffButton", "Aa", 4,
                        weakCall([](SpreadViewController& self) { self.labellingOnOffAction(); }));
}

std::string SpreadViewController::copyrightText() {
    std::string text = "\"Morvane\" App for iOS";
    // On iPad the wider strip adds a second part after wide spacing.
    if (DrawingScreens::isPad()) {
        text += "        www.morvane.app";
    }
    return text;
}

void SpreadViewController::viewWillAppear(bool animated) {
    SpreadDisplayViewController::viewWillAppear(animated);
    if (DrawingScreens::isPad()) {
        // iPad has no share item in its bar; share requests arrive as notifications. The observer
        // is made anew on each appearance and let go in viewWillDisappear.
        shareObserver = foundation::NotificationCenter::defaultCenter().addObserver(
            shareNotification, [call = weakCall([](SpreadViewController& self) {
                                    self.shareButtonSelected();
                                })](const foundation::Notification&) { call(); });
    } else {
        // Only a new spread gets Save in place of the back button; one opened from the saved list
        // keeps its back button.
        if (!returnToSavedList) {
            navigationItem()->setLeftBarButtonItem(saveButton);
            navigationItem()->setHidesBackButton(true);
        }
        navigationItem()->setRightBarButtonItems({trashButton, barSpacingRight, shareButton, barSpacingLeft});
    }
    // The question and the spread are redrawn on every appearance, reusing views kept from earlier
    // drawings.
    displayQuestion();
    displaySpread(interfaceOrientation());
}

void SpreadViewController::viewWillDisappear(bool animated) {
    SpreadDisplayViewController::viewWillDisappear(animated);
    // Clearing the token lets go of the observer made in viewWillAppear.
    shareObserver = {};
}

void SpreadViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // On iPhone, leaving with no parent counts as a significant event for the review prompt.
    if (!parentViewController() && !DrawingScreens::isPad()) {
        services::ReviewPrompt::shared().userDidSignificantEvent();
    }
}

void SpreadViewController::labellingOnOffAction() {
    // The setting is flipped and stored. If no label was ever made, because the spread was drawn
    // with labels off, a full redraw creates them; otherwise the existing labels and numerology
    // buttons are only shown or hidden.
    const bool on = !UserDefaults::getTarotSpreadPositionLabel();
    UserDefaults::saveTarotSpreadPositionLabel(on);
    if (cardLabels.empty()) {
        displaySpread(interfaceOrientation());
        return;
    }
    for (const auto& label : cardLabels) {
        label->setHidden(!on);
    }
    for (const auto& button : numerologyButtons) {
        button->setHidden(!on);
    }
}

void SpreadViewController::shareButtonSelected() {
    if (!userSpread) {
        return;
    }
    const bool phone = !DrawingScreens::isPad();
    const bool barsWereShown = navBarDisplaying;
    if (phone) {
        hideScreenViewControlBars();
        showSmallButtons(false);
    }
    copyrightLabel->setHidden(false);
    const services::Bitmap picture = services::ViewSnapshot::render(*view());
    copyrightLabel->setHidden(true);
    if (phone && barsWereShown) {
        revealScreenViewControlBars();
    } else if (phone) {
        showSmallButtons(true);
    }
    // The share title is the question if there is one, then the template title, then an empty
    // string.
    const std::string title =
        !userSpread->question.empty() ? userSpread->question : (spreadTemplate ? spreadTemplate->title : "");
    services::ShareSheet::present(*this, services::ShareItem::image(picture, title));
}

void SpreadViewController::trashSpreadButton() {
    // The deletion is kept in a member while it runs; its callback drops the spread and leaves the
    // screen.
    deletion = SpreadDeletion::start(userSpread, weakCall([](SpreadViewController& self) {
                                         self.dropSpread();
                                         self.returnToTopLevelNavScreen();
                                     }));
}

void SpreadViewController::dropSpread() {
    // With the spread dropped, every tap handler and displaySpread return early.
    userSpread.reset();
}

void SpreadViewController::saveButtonSelected() {
    // Save writes nothing here; it only leaves the screen.
    returnToTopLevelNavScreen();
}

void SpreadViewController::returnToTopLevelNavScreen() {
    const auto navigation = navigationController();
    if (navigation) {
        // The bar is shown again, animated, because this screen may have hidden it.
        navigation->setNavigationBarHidden(false, true);
    }
    // If the screen to return to is still alive and there is a navigation controller, the stack is
    // popped to it. Otherwise the menu return is called with 1 for a spread opened from the saved
    // list and 0 for any other.
    if (const auto start = returnScreen.lock(); navigation && start) {
        navigation->popToViewController(*start, true);
        return;
    }
    SpreadNavigation::returnToTarotMenu(*this, returnToSavedList ? 1 : 0);
}

void SpreadViewController::tarotReadersButton() {
    if (!userSpread) {
        return;
    }
    // Saved readings come first, then the chosen reader's profile, then the list of readers.
    if (userSpread->readings && !userSpread->readings->empty()) {
        performSegue("toSpreadsReadingsView");
    } else if (userSpread->reader) {
        performSegue("toSpreadReaderProfile");
    } else {
        performSegue("toSpreadReaders");
    }
}

void SpreadViewController::cardSelected(ui::GestureRecognizer& sender) {
    const auto tapped = sender.view();
    // The tag that makeCard stored is the card's index. A negative or out-of-range tag, or an
    // empty card slot, is ignored.
    if (!tapped || !userSpread || tapped->tag() < 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(tapped->tag());
    if (index >= userSpread->cards.size() || !userSpread->cards[index]) {
        return;
    }
    // viewCard is kept so that prepareForSegue can hand it to the card viewer on iPhone.
    viewCard = userSpread->cards[index];
    if (DrawingScreens::isPad()) {
        // On iPad the master screen beside this one opens the card in the detail pane when it
        // receives this notification.
        foundation::NotificationCenter::defaultCenter().post(CardViewerNotifications::CardDetailRequested,
                                                             viewCard);
        return;
    }
    performSegue("toCardDetailView", viewCard);
}

void SpreadViewController::numerologySelected(ui::Control& sender) {
    // The button's tag indexes the spread's numerology entries; a spread without entries ignores
    // taps.
    if (!userSpread || !userSpread->numerology || sender.tag() < 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(sender.tag());
    if (index >= userSpread->numerology->size()) {
        return;
    }
    const std::string entry = (*userSpread->numerology)[index];
    if (DrawingScreens::isPad()) {
        foundation::NotificationCenter::defaultCenter().post(numerologyNotification, entry);
        return;
    }
    performSegue("toNumerologyDetailView", entry);
}

void SpreadViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto& destination = segue.destinationViewController();
    if (auto viewer = std::dynamic_pointer_cast<CardDetailViewController>(destination)) {
        // The card viewer gets the card and its deck, and the return keeps it from being handed
        // the spread.
        viewer->day = false;
        viewer->viewCard = viewCard;
        viewer->deck = viewCard ? viewCard->tarotDeck : nullptr;
        return;
    }
    if (auto receiver = std::dynamic_pointer_cast<UserSpreadReceiver>(destination)) {
        // Other screens get this screen's current spread, whatever the sender holds; a numerology
        // entry sent along is then handed over by NumerologyEntryReceiver.
        receiver->setUserSpread(userSpread);
    }
    NumerologyEntryReceiver::handOver(segue, sender);
}

void SpreadViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) {
    ui::ViewController::willRotateToInterfaceOrientation(to, duration);
    // The spread is redrawn for the target orientation before the turn, so the cards turn with the
    // screen.
    displaySpread(to);
}

// The space the bars leave is known only once the screen has turned: the question is measured
// for its new width and the spread fitted again.
void SpreadViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) {
    ui::ViewController::didRotateFromInterfaceOrientation(from);
    // The refit is needed only while the bars are shown; without them the layout's frames already
    // fill the screen.
    if (navBarDisplaying) {
        displayQuestion();
        displaySpread(interfaceOrientation());
    }
}

void SpreadViewController::displaySpread(ui::InterfaceOrientation orientation) {
    // Reuse is decided before drawing: true once an earlier drawing has made card views.
    const bool reuse = !cardImageViews.empty();
    const std::optional<SpreadLayout> layout = getSpreadLayoutDictionary();
    // Without a parsed layout or a spread nothing is drawn and the existing views stay as they
    // are.
    if (!layout || !userSpread) {
        return;
    }
    const std::string device = SpreadLayoutHelper::getDeviceTypeKey();
    const std::string key = orientationKey(*layout, device, orientation);
    const Pass pass = prepareDrawing(*layout, device, key, reuse);

    SpreadLayoutRenderer::ZStack stack;
    // The loop runs over the spread's cards, not the layout's places. A position with no card
    // frame has its card, label and button hidden.
    for (std::size_t position = 0; position < userSpread->cards.size(); ++position) {
        if (!pass.cards.frameAt(position)) {
            hidePosition(position);
            continue;
        }
        placeCard(pass, position, stack);
        placeLabel(pass, position);
        placeNumerologyButton(pass, position);
    }
    // Views with a Z value are restacked after all positions are placed.
    SpreadLayoutRenderer::restack(*view(), stack);
    placeBackground(*layout, device, key, pass);
}

// The background is made once, for the orientation of the first drawing; it follows the cards
// when they are fitted to the bars.
void SpreadViewController::placeBackground(const SpreadLayout& layout, const std::string& device,
                                           const std::string& key, const Pass& pass) {
    ui::View& screen = *view();
    // The background is made only on the first drawing, from that orientation's entry. Its layout
    // frame is kept so that each later drawing can scale and move it.
    if (!backgroundImageView) {
        const auto background = layout.background(device, key);
        if (!background) {
            return;
        }
        backgroundLayoutFrame = background->frame;
        backgroundImageView = SpreadLayoutRenderer::addBackground(screen, *background);
    }
    const ui::Rect& frame = backgroundLayoutFrame;
    // The same scale and offset that fitToSpreadArea gave the cards are applied. A layout frame of
    // 0, 0, 768, 1024 with scale 0.9 and offset 38, 60 becomes 38, 60, 691.2, 921.6.
    backgroundImageView->setFrame({frame.x() * pass.scale + pass.offset.x,
                                   frame.y() * pass.scale + pass.offset.y, frame.width() * pass.scale,
                                   frame.height() * pass.scale});
    // Sent to the back so that cards, labels and buttons lie above it.
    screen.sendSubviewToBack(*backgroundImageView);
}

// With the bars shown the layout's frames, made for the whole screen, are scaled down and centred
// in the space the bars leave, so that no card or label lies beneath them. A spread that already
// fits there keeps the layout's frames.
void SpreadViewController::fitToSpreadArea(Pass& pass) {
    const std::size_t count = userSpread->cards.size();
    // The box covers the cards and, when they are shown, the labels and numerology buttons, each
    // only over positions the spread really uses.
    std::optional<ui::Rect> box = pass.cards.extent(count);
    if (pass.labelsDrawn) {
        box = SpreadLayout::united(box, pass.labels.extent(std::min(count, pass.names.size())));
    }
    if (pass.numerology && userSpread->numerology) {
        box = SpreadLayout::united(box,
                                   pass.numerology->extent(std::min(count, userSpread->numerology->size())));
    }
    const std::optional<ui::Rect> area = spreadArea();
    if (!area || !box || box->isEmpty() || area->isEmpty()) {
        return;
    }
    // A box already inside the area keeps scale 1 and a zero offset.
    if (box->minX() >= area->minX() && box->minY() >= area->minY() && box->maxX() <= area->maxX() &&
        box->maxY() <= area->maxY()) {
        return;
    }
    // The scale never exceeds 1, so a spread is only shrunk, and the box's centre is moved to the
    // area's centre. For example, a 700 by 900 box centred at 384, 512 in a 768 by 880 area
    // centred at 384, 540 gets scale 0.978 and an offset of about 8.5, 39.4.
    pass.scale = std::min({1.0, area->width() / box->width(), area->height() / box->height()});
    pass.offset = {area->midX() - box->midX() * pass.scale, area->midY() - box->midY() * pass.scale};
    // The blocks are replaced by their placed frames, so every later step draws at the fitted
    // positions.
    pass.cards = pass.cards.placed(pass.scale, pass.offset);
    pass.labels = pass.labels.placed(pass.scale, pass.offset);
    if (pass.numerology) {
        pass.numerology = pass.numerology->placed(pass.scale, pass.offset);
    }
}

SpreadViewController::Pass SpreadViewController::prepareDrawing(const SpreadLayout& layout,
                                                                const std::string& device,
                                                                const std::string& key, bool reuse) {
    const bool labelsOn = UserDefaults::getTarotSpreadPositionLabel();
    // The label and numerology flags start off and are set below from the settings.
    Pass pass{layout.cards(device, key),
              layout.labels(device, key),
              layout.positionNames(),
              std::nullopt,
              ui::Color::blackColor(),
              false,
              UserDefaults::getTarotCardShadowEffect(),
              reuse,
              1,
              {}};
    // Labels are drawn only with the switch on and a label block of nonzero width.
    pass.labelsDrawn = labelsOn && pass.labels.width != 0;
    // Numerology buttons follow the label switch alone: the label width plays no part.
    if (labelsOn && spreadTemplate->numerType != 0) {
        pass.numerology = layout.numerology(device, key);
    }
    setTitle(spreadTemplate->title);
    if (auto navigation = navigationController()) {
        navigation->setTitle(spreadTemplate->title);
    }
    // Without a deck, no cloth is laid and the text stays black.
    if (userSpread->deck) {
        pass.textColour = TarotTableCloth::layTheTableCloth(*view(), *userSpread->deck);
    }
    // Fitting comes last, so the box covers every block set above.
    fitToSpreadArea(pass);
    return pass;
}

std::string SpreadViewController::orientationKey(const SpreadLayout& layout, const std::string& device,
                                                 ui::InterfaceOrientation orientation) const {
    const std::string key = SpreadLayout::orientationKey(orientation);
    // On a phone, a layout with no entry for the orientation falls back to the Portrait entry.
    if (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Phone && !layout.supportsView(device, key)) {
        return "Portrait";
    }
    return key;
}

void SpreadViewController::placeCard(const Pass& pass, std::size_t position,
                                     SpreadLayoutRenderer::ZStack& stack) {
    const SpreadLayout::Coordinate& place = pass.cards.coordinates[position];
    const ui::Rect frame = *pass.cards.frameAt(position);
    const std::shared_ptr<TarotCard>& card = userSpread->cards[position];
    const bool reversed = card && card->reversed;
    ui::View& screen = *view();
    std::shared_ptr<ui::ImageView> cardView;
    // Unturned cards keep their views; turned ones are made anew.
    if (pass.reuse && place.R == 0 && position < cardImageViews.size()) {
        cardView = cardImageViews[position];
        // A view already in place, visible, unturned and still in this screen is left alone, so
        // its place in the stacking order is kept.
        const bool unchanged = cardView->center() == frame.center() &&
                               cardView->bounds().size == frame.size &&
                               cardView->transform() == SpreadLayoutRenderer::cardRotation(0, reversed) &&
                               !cardView->isHidden() && cardView->superview().get() == &screen;
        if (!unchanged) {
            cardView->removeFromSuperview();
            moveTo(*cardView, frame);
            // A view last drawn turned for another orientation must not keep that turn.
            SpreadLayoutRenderer::turnCardView(*cardView, 0, reversed);
            SpreadLayoutRenderer::putAtBack(screen, cardView);
        }
    } else {
        cardView = makeCard(pass, position);
    }
    // Reused and new views alike are collected by Z for restacking.
    if (place.Z) {
        stack[*place.Z] = cardView;
    }
}

std::shared_ptr<ui::ImageView> SpreadViewController::makeCard(const Pass& pass, std::size_t position) {
    const SpreadLayout::Coordinate& place = pass.cards.coordinates[position];
    const std::shared_ptr<TarotCard>& card = userSpread->cards[position];
    // The picture's name comes from the deck's database: only a file inside the deck directory.
    const std::filesystem::path picture = card ? card->picturePath() : std::filesystem::path();
    // A card with no picture path gets no image.
    auto cardView = SpreadLayoutRenderer::makeCardView(
        *pass.cards.frameAt(position), picture.empty() ? nullptr : ui::Image::fromFile(picture), place.R,
        card && card->reversed, pass.shadow);
    cardView->setName("spreadCard" + std::to_string(position));
    cardView->setUserInteractionEnabled(true);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    cardView->addGestureRecognizer(
        ui::GestureRecognizer::make(ui::GestureKind::Tap, [weakSelf](ui::GestureRecognizer& tap) {
            if (auto self = weakSelf.lock()) {
                // The tap reaches cardSelected only while the screen is alive; the cast holds
                // because the weak pointer came from this object.
                static_cast<SpreadViewController&>(*self).cardSelected(tap);
            }
        }));
    if (position < cardImageViews.size()) {
        // The view it replaces is taken off the screen first, so no stale card stays behind.
        cardImageViews[position]->removeFromSuperview();
    }
    // The tag is the view's index in the list, which cardSelected reads back.
    cardView->setTag(store(cardImageViews, position, cardView));
    SpreadLayoutRenderer::putAtBack(*view(), cardView);
    return cardView;
}

void SpreadViewController::placeLabel(const Pass& pass, std::size_t position) {
    const std::optional<ui::Rect> frame = pass.labels.frameAt(position);
    // A label is hidden when labels are off, its frame is missing, or the position has no name.
    if (!pass.labelsDrawn || !frame || position >= pass.names.size()) {
        hideAt(cardLabels, position);
        return;
    }
    const unsigned R = pass.labels.coordinates[position].R;
    if (position < cardLabels.size()) {
        // An existing label moves and takes the new size and turn; its text and colour stay as
        // they were when it was made.
        moveTo(*cardLabels[position], *frame);
        cardLabels[position]->setFont(ui::Font::system(pass.labels.fontsize));
        // Each orientation's entry carries its own turn.
        cardLabels[position]->setTransform(SpreadLayoutRenderer::rotation(R));
        return;
    }
    auto label = SpreadLayoutRenderer::makePositionLabel(*frame, pass.names[position], pass.labels.fontsize,
                                                         pass.textColour, R);
    store(cardLabels, position, label);
    SpreadLayoutRenderer::putAtBack(*view(), label);
}

void SpreadViewController::placeNumerologyButton(const Pass& pass, std::size_t position) {
    const std::optional<std::vector<std::string>>& entries = userSpread->numerology;
    const std::optional<ui::Rect> frame = pass.numerology ? pass.numerology->frameAt(position) : std::nullopt;
    // A button is hidden when there is no numerology block frame here, or no entry for this
    // position.
    if (!frame || !entries || position >= entries->size()) {
        hideAt(numerologyButtons, position);
        return;
    }
    if (position < numerologyButtons.size()) {
        // An existing button moves and takes the new font size; its title is set only when it is
        // made.
        moveTo(*numerologyButtons[position], *frame);
        numerologyButtons[position]->setFont(ui::Font::system(pass.numerology->fontsize));
        return;
    }
    auto button = makeNumerologyButton(pass, *frame, (*entries)[position]);
    // The tag is the button's index in the list, which numerologySelected reads back.
    button->setTag(store(numerologyButtons, position, button));
    SpreadLayoutRenderer::putAtBack(*view(), button);
}

std::shared_ptr<ui::Button>
SpreadViewController::makeNumerologyButton(const Pass& pass, const ui::Rect& frame, std::string title) {
    auto button = ui::Button::make(ui::ButtonType::System, frame);
    // In the cloth's text colour, as the position names: black would not read on a dark cloth.
    button->setTitleColor(pass.textColour);
    button->setFont(ui::Font::system(pass.numerology->fontsize));
    button->setTitle(std::move(title));
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The button's action holds only a weak reference, so taps after the screen is gone do
    // nothing.
    button->addAction(ui::ControlEvent::TouchUpInside, [weakSelf](ui::Control& sender) {
        if (auto self = weakSelf.lock()) {
            static_cast<SpreadViewController&>(*self).numerologySelected(sender);
        }
    });
    return button;
}

void SpreadViewController::hidePosition(std::size_t position) {
    // Clears a position from all three lists at once, so no stale card, label or button shows
    // where the layout has no card frame.
    hideAt(cardImageViews, position);
    hideAt(cardLabels, position);
    hideAt(numerologyButtons, position);
}
