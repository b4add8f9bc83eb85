#pragma once

#include "platform/ui/Orientation.h"
#include "platform/ui/ViewController.h"

#include <memory>

class SpreadTemplate;

// Shows a spread template before it is drawn: the deck's table cloth, one face-down card back
// per place of the layout and the position names, without taps or numerology buttons. The
// presenting screen sets the template; the preview draws once, when its view has loaded, and keeps
// nothing. Main thread only.
class SpreadTemplatePreViewController : public ui::ViewController {
  public:
    void setTemplate(std::shared_ptr<SpreadTemplate> spreadTemplate) {
        template_ = std::move(spreadTemplate);
    }
    const std::shared_ptr<SpreadTemplate>& getTemplate() const { return template_; }

    void viewDidLoad() override;

    // Draws the template for the interface orientation; nothing without a template or when its
    // layout text is not a JSON object.
    void displaySpread(ui::InterfaceOrientation orientation);

  private:
    std::shared_ptr<SpreadTemplate> template_;
};
