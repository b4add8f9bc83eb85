/*
 * Lays out one client's spread on the reader's screen and routes taps on it. viewDidLoad adds the
 * Full Screen toolbar item, the corner info button and, on iPhone with a reading, a Write button.
 * viewWillAppear installs that button and calls displaySpread, which rotation calls again.
 * displaySpread creates the card, position-label and numerology views on its first pass and on
 * later passes only moves them. Taps reach cardSelected or numerologySelected: on iPad these post
 * a notification, and on iPhone they perform a segue whose destination prepareForSegue fills in.
 */
#include "readings/screens/ClientSpreadViewController.h"

#include "decks/CardDetailViewController.h"
#include "decks/CardViewerNotifications.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotTableCloth.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"
#include "readings/ClientAssignment.h"
#include "readings/screens/DeskEditorViewController.h"
#include "spreads/SpreadLayout.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/NumerologyEntryReceiver.h"
#include "spreads/screens/SpreadLayoutHelper.h"
#include "spreads/screens/SpreadLayoutRenderer.h"
#include "spreads/screens/SpreadPaneRouter.h"

void ClientSpreadViewController::viewDidLoad() {
    SpreadDisplayViewController::viewDidLoad();
    foundation::Analytics::shared().screen("Spread View");
    // The closures hold only a weak pointer, so the bar items and buttons do not keep the screen
    // alive, and a tap after the screen is gone does nothing.
    std::weak_ptr<ClientSpreadViewController> weak =
        std::static_pointer_cast<ClientSpreadViewController>(shared_from_this());
    const auto call = [weak](void (ClientSpreadViewController::*action)()) {
        return [weak, action] {
            if (auto screen = weak.lock()) {
                ((*screen).*action)();
            }
        };
    };
    // The Full Screen item and the info button both run navigationBarRevealButton.
    addBottomToolBar({ui::BarButtonItem::flexibleSpace(),
                      std::make_shared<ui::BarButtonItem>(
                          "Full Screen", ui::BarButtonItemStyle::Plain,
                          [hide = call(&ClientSpreadViewController::navigationBarRevealButton)](
                              ui::BarButtonItem&) { hide(); })});
    // The button sits 40 points left of the view's right edge as it is at load: a width of 320
    // puts it at x = 280.
    lightInfoButton = addCornerButton("lightInfoButton", "i", view()->bounds().width() - 40,
                                      call(&ClientSpreadViewController::navigationBarRevealButton));
    // Without this branch composeButton stays null, so viewWillAppear sets no right bar button on
    // iPad or for a spread shown without its reading.
    if (!isPad() && assignment) {
        composeButton = std::make_shared<ui::BarButtonItem>(
            "Write", ui::BarButtonItemStyle::Plain,
            [compose = call(&ClientSpreadViewController::composeReading)](ui::BarButtonItem&) { compose(); });
    }
}

void ClientSpreadViewController::viewWillAppear(bool animated) {
    SpreadDisplayViewController::viewWillAppear(animated);
    navigationItem()->setRightBarButtonItem(composeButton);
    displaySpread(interfaceOrientation());
}

void ClientSpreadViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double) {
    displaySpread(to);
}

void ClientSpreadViewController::displaySpread(ui::InterfaceOrientation orientation) {
    const auto layout = getSpreadLayoutDictionary();
    if (!layout || !userSpread) {
        return;
    }
    // Views exist from an earlier pass, so this pass only gives them new frames. A first pass that
    // found no card frame leaves cardButtons empty, and the next pass creates the views instead.
    const bool relayout = !cardButtons.empty();
    ui::View& root = *view();
    setTitle(spreadTemplate->title);
    // The table cloth for the spread's deck gives the colour of the position names; a spread
    // without a deck gets white.
    const ui::Color textColour = userSpread->deck ? TarotTableCloth::layTheTableCloth(root, *userSpread->deck)
                                                  : ui::Color::whiteColor();
    displayQuestion();

    const std::string device = SpreadLayoutHelper::getDeviceTypeKey();
    std::string key = SpreadLayout::orientationKey(orientation);
    // On iPhone a layout without this orientation falls back to its "Portrait" frames; iPad uses
    // the orientation's key as it is.
    if (!isPad() && !layout->supportsView(device, key)) {
        key = "Portrait";
    }
    const auto cards = layout->cards(device, key);
    const auto labels = layout->labels(device, key);
    const auto names = layout->positionNames();
    // Numerology frames are read only for a template with a non-zero numerType. A spread with no
    // entries gives an empty list, so no number button is made.
    const auto numerology = spreadTemplate->numerType != 0 ? layout->numerology(device, key) : std::nullopt;
    const auto entries = userSpread->numerology.value_or(std::vector<std::string>());
    std::weak_ptr<ClientSpreadViewController> weak =
        std::static_pointer_cast<ClientSpreadViewController>(shared_from_this());

    // A position that has no frame in this layout gets no card, label or number on this pass.
    for (std::size_t i = 0; i < userSpread->cards.size(); ++i) {
        const auto frame = cards.frameAt(i);
        if (!frame) {
            continue;
        }
        if (!relayout) {
            auto button = ui::Button::make(ui::ButtonType::Custom);
            button->setName("card" + std::to_string(i));
            button->setBackgroundImage(ui::Image::fromFile(userSpread->cards[i]->picturePath()));
            button->setTag(static_cast<int>(i));
            button->layer().masksToBounds = true;
            button->addAction(ui::ControlEvent::TouchUpInside, [weak, i](ui::Control&) {
                if (auto screen = weak.lock()) {
                    screen->cardSelected(i);
                }
            });
            cardButtons.push_back(button);
        }
        // cardButtons holds one button for each card that had a frame on the first pass, so it can
        // be shorter than the card list. Indexes past its end are skipped.
        if (i >= cardButtons.size()) {
            continue;
        }
        cardButtons[i]->setFrame(*frame);
        // The corner radius is derived from the layout's card height, so the rounding scales with
        // the card size.
        cardButtons[i]->layer().cornerRadius = SpreadLayoutRenderer::cornerRadius(cards.height);
        SpreadLayoutRenderer::putAtBack(root, cardButtons[i]);

        // A position name is shown only when the layout gives labels a non-zero width and the
        // template names this position.
        const auto labelFrame = labels.width != 0 ? labels.frameAt(i) : std::nullopt;
        if (labelFrame && i < names.size()) {
            if (!relayout) {
                cardLabels.push_back(SpreadLayoutRenderer::makePositionLabel(*labelFrame, names[i],
                                                                             labels.fontsize, textColour, 0));
            }
            if (i < cardLabels.size()) {
                cardLabels[i]->setFrame(*labelFrame);
                SpreadLayoutRenderer::putAtBack(root, cardLabels[i]);
            }
        }

        // A number button needs all three: a template with numerology, an entry for this position,
        // and a frame for it in the layout.
        const auto numberFrame = numerology && i < entries.size() ? numerology->frameAt(i) : std::nullopt;
        if (numberFrame) {
            if (!relayout) {
                auto button = ui::Button::make(ui::ButtonType::System);
                button->setName("numerology" + std::to_string(i));
                button->setTitle(entries[i]);
                button->setTitleColor(ui::Color::blackColor());
                button->setFont(ui::Font::system(numerology->fontsize));
                button->setTag(static_cast<int>(i));
                button->addAction(ui::ControlEvent::TouchUpInside, [weak, i](ui::Control&) {
                    if (auto screen = weak.lock()) {
                        screen->numerologySelected(i);
                    }
                });
                numerologyButtons.push_back(button);
            }
            if (i < numerologyButtons.size()) {
                numerologyButtons[i]->setFrame(*numberFrame);
                SpreadLayoutRenderer::putAtBack(root, numerologyButtons[i]);
            }
        }
    }
    // The background is added only on the first pass, so rotating does not stack another one.
    if (const auto background = layout->background(device, key); background && !relayout) {
        SpreadLayoutRenderer::addBackground(root, *background);
    }
}

// Positions outside the spread's cards are ignored. viewCard is stored before branching because
// prepareForSegue reads it on iPhone.
void ClientSpreadViewController::cardSelected(std::size_t position) {
    if (!userSpread || position >= userSpread->cards.size()) {
        return;
    }
    viewCard = userSpread->cards[position];
    if (isPad()) {
        // On iPad the card travels in a notification instead of a segue, and the screen stays
        // where it is.
        foundation::NotificationCenter::defaultCenter().post(CardViewerNotifications::CardDetailRequested,
                                                             viewCard);
        return;
    }
    performSegue(toClientCardDetailView, viewCard);
}

// This works like cardSelected, but the entry string itself is what is passed on, as the
// notification's object on iPad or as the segue's sender on iPhone.
void ClientSpreadViewController::numerologySelected(std::size_t position) {
    if (!userSpread || !userSpread->numerology || position >= userSpread->numerology->size()) {
        return;
    }
    const std::string entry = (*userSpread->numerology)[position];
    if (isPad()) {
        foundation::NotificationCenter::defaultCenter().post(SpreadPaneRouter::numerologyRequested, entry);
        return;
    }
    performSegue(toClientNumerologyDetailView, entry);
}

// editorForStatus returns null for statuses other than 1, 3 and 5, and then nothing is pushed.
// Nothing is pushed outside a navigation controller either.
void ClientSpreadViewController::composeReading() {
    auto editor = assignment ? DeskEditorViewController::editorForStatus(assignment) : nullptr;
    if (auto navigation = navigationController(); editor && navigation) {
        navigation->pushViewController(editor, true);
    }
}

// A card viewer gets the chosen card and its deck, with day set to false. Any other destination is
// handed to NumerologyEntryReceiver along with the sender, which is the entry string from
// numerologySelected.
void ClientSpreadViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto& destination = segue.destinationViewController();
    if (auto card = std::dynamic_pointer_cast<CardDetailViewController>(destination); card && viewCard) {
        card->day = false;
        card->viewCard = viewCard;
        card->deck = viewCard->tarotDeck;
        return;
    }
    NumerologyEntryReceiver::handOver(segue, sender);
}
