/*
 * Loads the service's raw sample-card page for one deck into the inherited web view and asks for
 * the iPad or iPhone layout according to the device idiom.
 */
#include "shop/screens/DeckSampleCardsViewController.h"

#include "platform/ui/Screen.h"
#include "service/ServiceRequest.h"

void DeckSampleCardsViewController::viewDidLoad() {
    DeckWebPageViewController::viewDidLoad();
    const bool pad = ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad;
    // productID must be set before the view loads, because it is sent here as the deck parameter.
    load(ServiceRequest::pageURL(ServiceTransport::Http, {{"format", "raw"},
                                                          {"option", "com_mobileapp"},
                                                          {"view", "decks"},
                                                          {"task", "samples"},
                                                          {"device", pad ? "ipad" : "iphone"},
                                                          {"deck", productID}}));
}
