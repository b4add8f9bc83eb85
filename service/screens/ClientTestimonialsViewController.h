/*
 * Declares the iPhone testimonials screen, which takes its reader and drawn spread from segues
 * through the two receiver interfaces and leaves loading the comments to a TestimonialsPage.
 */
#pragma once

#include "platform/ui/ViewController.h"
#include "service/screens/ReaderReceiver.h"
#include "service/screens/TestimonialsPage.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <memory>

class TarotReader;
class UserSpread;

// A reader's testimonials page on iPhone. Main thread only.
class ClientTestimonialsViewController final : public ui::ViewController,
                                               public ReaderReceiver,
                                               public UserSpreadReceiver {
  public:
    std::shared_ptr<TarotReader> profile;
    std::shared_ptr<UserSpread> userSpread;
    // Made with the screen, so viewDidLoad and viewWillDisappear work on the same page.
    std::shared_ptr<TestimonialsPage> page = std::make_shared<TestimonialsPage>();

    void setProfile(std::shared_ptr<TarotReader> reader) override { profile = std::move(reader); }
    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }

    void viewDidLoad() override;
    // Takes the page's overlay down when the screen leaves, so it does not linger over the next
    // screen.
    void viewWillDisappear(bool) override { page->removeOverlay(); }
    bool prefersStatusBarHidden() const override { return true; }
};
