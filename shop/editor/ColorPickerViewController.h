#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/ViewController.h"
#include "shop/editor/ColorPickerDelegate.h"

#include <memory>

namespace services {
class ColorPickerView;
}

// A screen around the colour picker: Save hands the chosen colour to the delegate and closes,
// Cancel closes without a word. On iPad, where it shows in a pop-over, every change reaches the
// delegate at once. Main thread only.
class ColorPickerViewController : public ui::ViewController, public ui::DeclaredScreenUse {
  public:
    ColorPickerViewController(const ui::Color& color, bool fullColor);

    std::weak_ptr<ColorPickerDelegate> delegate;
    std::shared_ptr<services::ColorPickerView> colorPickerView;

    // Every screen of the deck editor is work in progress.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Working; }
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool prefersStatusBarHidden() const override { return true; }

    void colorWasChanged();
    void saveButtonPressed();
    void cancelButtonPressed();

  private:
    void close();
    ui::Color color;
    bool fullColor;
};
