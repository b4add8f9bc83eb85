/*
 * Wraps the platform colour picker in a screen with Save and Cancel. The delegate hears the colour
 * only through colorWasChanged, which Save calls and which, on iPad, the picker also calls on each
 * change. Closing pops the screen only when it sits on top of a navigation stack more than one
 * screen deep.
 */
#include "shop/editor/ColorPickerViewController.h"

#include "decks/browser/DeckBrowserScreens.h"
#include "platform/services/ColorPickerView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

// The colour is what the picker starts on; fullColor decides in loadView whether the map and
// slider are added.
ColorPickerViewController::ColorPickerViewController(const ui::Color& color, bool fullColor)
    : color(color), fullColor(fullColor) {}

void ColorPickerViewController::loadView() {
    ui::ViewController::loadView();
    view()->setBackgroundColor(ui::Color::whiteColor());
    colorPickerView = std::make_shared<services::ColorPickerView>(view()->bounds(), color);
    colorPickerView->setName("colorPicker");
    if (fullColor) {
        colorPickerView->addMapAndSlider();
    }
    if (DeckBrowserScreens::isPad()) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        // A weak capture, because the screen owns the picker view and a strong one would tie them
        // in a cycle.
        colorPickerView->onValueChanged = [weak](services::ColorPickerView&) {
            if (auto screen = std::dynamic_pointer_cast<ColorPickerViewController>(weak.lock())) {
                screen->colorWasChanged();
            }
        };
    }
    view()->addSubview(colorPickerView);
}

void ColorPickerViewController::viewDidLoad() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Each button calls the given member function on the screen while it still exists, and does
    // nothing once it is gone.
    const auto button = [weak](ui::BarButtonSystemItem item, void (ColorPickerViewController::*action)()) {
        return std::make_shared<ui::BarButtonItem>(item, [weak, action](ui::BarButtonItem&) {
            if (auto screen = std::dynamic_pointer_cast<ColorPickerViewController>(weak.lock())) {
                ((*screen).*action)();
            }
        });
    };
    navigationItem()->setLeftBarButtonItem(
        button(ui::BarButtonSystemItem::Save, &ColorPickerViewController::saveButtonPressed));
    navigationItem()->setRightBarButtonItem(
        button(ui::BarButtonSystemItem::Cancel, &ColorPickerViewController::cancelButtonPressed));
}

void ColorPickerViewController::viewDidLayoutSubviews() {
    // Keeps the picker filling the screen after each layout pass.
    colorPickerView->setFrame(view()->bounds());
}

void ColorPickerViewController::colorWasChanged() {
    // The delegate is held weakly; once it is gone, the colour goes nowhere.
    if (auto listener = delegate.lock()) {
        listener->setSelectedColor(colorPickerView->color());
    }
}

void ColorPickerViewController::saveButtonPressed() {
    // On iPad the delegate has already heard each change, so Save repeats the final colour once
    // more before closing.
    colorWasChanged();
    close();
}

void ColorPickerViewController::cancelButtonPressed() {
    close();
}

void ColorPickerViewController::close() {
    // In the iPad pop-over there is no stack to leave: the editor beside it closes the pop-over.
    auto navigation = navigationController();
    // A screen that is not on top, or alone on its stack, is left in place.
    if (navigation && navigation->viewControllers().size() > 1 &&
        navigation->topViewController().get() == this) {
        navigation->popViewController(true);
    }
}
