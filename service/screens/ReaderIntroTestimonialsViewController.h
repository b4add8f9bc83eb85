#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "service/screens/ReaderReceiver.h"
#include "service/screens/TestimonialsPage.h"

#include <memory>

class TarotReader;

// iPad: a reader's introduction above the clients' testimonials, in the detail pane, with the
// reader's video in a pop-over (playing by itself the first time). Main thread only.
class ReaderIntroTestimonialsViewController final : public ui::ViewController, public ReaderReceiver {
  public:
    std::shared_ptr<TarotReader> profile;
    std::shared_ptr<ui::TextView> textBox;
    std::shared_ptr<ui::BarButtonItem> videoButton;
    std::shared_ptr<ui::PopoverController> popoverVC;
    std::shared_ptr<TestimonialsPage> page = std::make_shared<TestimonialsPage>();

    void setProfile(std::shared_ptr<TarotReader> reader) override { profile = std::move(reader); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool) override { page->removeOverlay(); }
    bool prefersStatusBarHidden() const override { return true; }

    void videoButtonSelected();
    void displayPopOverVideoWindow();
};
