#pragma once

#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// What the screens showing one numerology text share: a read-only text area over the whole view
// with rounded corners in the system font of size 20, a hidden status bar, and the joining of a
// number's text with its attribute's explanation. Main thread only.
class NumerologyTextViewController : public ui::ViewController {
  public:
    bool prefersStatusBarHidden() const override { return true; }

    // The text, a blank line and the explanation when there is one; a missing text reads as empty.
    static std::string textWithExplanation(const std::optional<std::string>& text,
                                           const std::optional<std::string>& explanation);

  protected:
    std::shared_ptr<ui::TextView> makeTextBox(const std::string& name, const std::string& text);
};
