/*
 * Builds the deck editor's controllers in code and registers the segues each one can take. Every
 * segue holds a factory, so a new destination is made each time it fires, and nested lists get
 * their own segues while being built. Editor segues depend on the device: pushed on iPhone, or on
 * iPad wrapped in a navigation controller that replaces the detail pane. editorIn unwraps that
 * wrapper for whoever prepares the segue.
 */
#include "shop/editor/DeckEditorStoryboard.h"

#include "decks/browser/DeckBrowserScreens.h"
#include "decks/browser/DeckDetailViewController.h"
#include "decks/browser/SuiteDetailViewController.h"
#include "platform/ui/NavigationController.h"
#include "shop/editor/CardGuideEditorViewController.h"
#include "shop/editor/DeckBackEditorViewController.h"
#include "shop/editor/DeckCardBacksEditTableViewController.h"
#include "shop/editor/DeckCardEditorViewController.h"
#include "shop/editor/DeckCoverEditorViewController.h"
#include "shop/editor/DeckCreatorHomeTableViewController.h"
#include "shop/editor/DeckEditHomeTableViewController.h"
#include "shop/editor/DeckSuiteEditTableViewController.h"
#include "shop/editor/DeckTableClothEditorViewController.h"
#include "shop/editor/DeckTableClothsEditTableViewController.h"

namespace {

// Short names for the two segue kinds used below.
constexpr ui::SegueKind push = ui::SegueKind::Push;
constexpr ui::SegueKind detail = ui::SegueKind::ReplaceDetail;

// Pushed on iPhone; on iPad in the detail pane, with a bar of its own.
template <class Editor> void addEditorSegue(ui::ViewController& from, const char* identifier) {
    // The device is checked when the segue is registered, not when it fires.
    if (!DeckBrowserScreens::isPad()) {
        from.addSegue(identifier, push, [] { return std::make_shared<Editor>(); });
        return;
    }
    from.addSegue(identifier, detail,
                  [] { return std::make_shared<ui::NavigationController>(std::make_shared<Editor>()); });
}

} // namespace

std::shared_ptr<ui::ViewController> DeckEditorStoryboard::instantiateDeckCreatorHome() {
    auto creator = std::make_shared<DeckCreatorHomeTableViewController>();
    // A function pointer as the factory builds a fresh edit home, with all its segues, on every
    // push.
    creator->addSegue(DeckCreatorHomeTableViewController::toEditHome, push,
                      &DeckEditorStoryboard::instantiateDeckEditHome);
    return creator;
}

std::shared_ptr<ui::ViewController> DeckEditorStoryboard::instantiateDeckEditHome() {
    auto home = std::make_shared<DeckEditHomeTableViewController>();
    home->addSegue(DeckEditHomeTableViewController::toSuite, push,
                   &DeckEditorStoryboard::instantiateSuiteEditor);
    // The backs list gets its editor segue each time it is created, so every instance can open a
    // back editor.
    home->addSegue(DeckEditHomeTableViewController::toCardBacks, push, [] {
        auto backs = std::make_shared<DeckCardBacksEditTableViewController>();
        addEditorSegue<DeckBackEditorViewController>(*backs,
                                                     DeckCardBacksEditTableViewController::toBackEditor);
        return backs;
    });
    home->addSegue(DeckEditHomeTableViewController::toTableCloths, push, [] {
        auto cloths = std::make_shared<DeckTableClothsEditTableViewController>();
        addEditorSegue<DeckTableClothEditorViewController>(
            *cloths, DeckTableClothsEditTableViewController::toClothEditor);
        return cloths;
    });
    // The cover editor goes through addEditorSegue like the other editors, so on iPad it replaces
    // the detail pane instead of being pushed.
    addEditorSegue<DeckCoverEditorViewController>(*home, DeckEditHomeTableViewController::toDeckCover);
    // This segue always replaces the detail pane, with no device check here.
    home->addSegue(DeckEditHomeTableViewController::toDeckPane, detail,
                   [] { return std::make_shared<DeckDetailViewController>(); });
    return home;
}

std::shared_ptr<ui::ViewController> DeckEditorStoryboard::instantiateSuiteEditor() {
    auto editor = std::make_shared<DeckSuiteEditTableViewController>();
    // Card editors follow the same iPhone-push, iPad-detail rule as the editors registered on the
    // home.
    addEditorSegue<DeckCardEditorViewController>(*editor, DeckSuiteEditTableViewController::toCardEditor);
    editor->addSegue(DeckSuiteEditTableViewController::toSuitePane, detail,
                     [] { return std::make_shared<SuiteDetailViewController>(); });
    return editor;
}

std::shared_ptr<ui::ViewController>
DeckEditorStoryboard::editorIn(const std::shared_ptr<ui::ViewController>& destination) {
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(destination);
    // Example: a navigation controller holding [editor] yields the editor. A plain controller, or
    // a navigation controller with an empty stack, yields the destination itself.
    return navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().front()
                                                                : destination;
}

std::shared_ptr<ui::ViewController> DeckEditorStoryboard::instantiateCardGuideEditor() {
    // No segues are registered on the guide editor.
    return std::make_shared<CardGuideEditorViewController>();
}
