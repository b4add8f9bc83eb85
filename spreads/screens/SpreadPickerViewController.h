#pragma once

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/ViewController.h"
#include "spreads/screens/SpreadRouting.h"

#include <memory>
#include <vector>

class SpreadTemplate;
class SpreadTemplates;
class TarotDeck;
namespace ui {
class PickerView;
class TextView;
} // namespace ui

// The spreads of one category on a wheel, with the description of the spread on the wheel;
// "Reading >" starts a new drawn spread of it and routes it on. On iPad the detail pane previews
// the spread on the wheel. Main thread only.
class SpreadPickerViewController : public ui::ViewController,
                                   public ui::PickerViewDataSource,
                                   public ui::PickerViewDelegate {
  public:
    static const SpreadRouting::Segues segues;

    void setCategory(unsigned categoryID) { category = categoryID; }

    std::shared_ptr<ui::PickerView> spreadPicker;
    unsigned category = 0;
    bool skipCardSelection = false;
    bool deckSelected = false;
    SpreadTemplates* templatesManager = nullptr;
    std::vector<std::shared_ptr<SpreadTemplate>> spreadList;
    std::shared_ptr<TarotDeck> deck;
    std::shared_ptr<ui::TextView> descriptionBox;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

    void continueButtonSelect();
    // The template on the wheel; none while the list is empty.
    std::shared_ptr<SpreadTemplate> templateOnWheel() const;

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    std::size_t numberOfRowsInComponent(ui::PickerView&, std::size_t component) override;
    std::string titleForRow(ui::PickerView&, std::size_t row, std::size_t component) override;
    void didSelectRow(ui::PickerView&, std::size_t row, std::size_t component) override;

  private:
    void showDescription();
};
