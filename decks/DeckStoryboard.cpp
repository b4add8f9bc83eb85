/*
 * Builds the card viewer and its two companion scenes as new view controllers. The viewer gets
 * three named push segues, each holding a factory that makes its destination only when the segue
 * is followed.
 */
#include "decks/DeckStoryboard.h"

#include "decks/CardDetailViewController.h"
#include "decks/CardFullScreenDetailViewController.h"
#include "decks/CardFullScreenViewController.h"
#include "decks/WebTarotCardInterpretationViewController.h"

std::shared_ptr<ui::ViewController> DeckStoryboard::instantiateCardDetail(const StandIn& standIn) {
    auto viewer = std::make_shared<CardDetailViewController>();
    viewer->addSegue("toFullScreenCardView", ui::SegueKind::Push,
                     [] { return std::make_shared<CardFullScreenViewController>(); });
    // Each time the segue is followed it calls this factory, so every visit gets a new bookmark
    // page.
    viewer->addSegue("toCardInterpWebView", ui::SegueKind::Push, &DeckStoryboard::instantiateBookmarkPage);
    // The lambda keeps its own copy of `standIn`, so the segue still works after the caller's
    // function object is gone.
    viewer->addSegue("editCardGuide", ui::SegueKind::Push, [standIn] { return standIn("Card Guide"); });
    return viewer;
}

std::shared_ptr<ui::ViewController> DeckStoryboard::instantiateCardFullScreenDetail() {
    return std::make_shared<CardFullScreenDetailViewController>();
}

std::shared_ptr<ui::ViewController> DeckStoryboard::instantiateBookmarkPage() {
    return std::make_shared<WebTarotCardInterpretationViewController>();
}
