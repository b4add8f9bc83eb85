#pragma once

#include "platform/services/MailComposeViewController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace foundation {
class Analytics;
}
namespace ui {
class Button;
}

// The screen for a user who likes the app: review it in the store, tell a friend by mail, share
// its store page on Facebook or Twitter, and on a tall phone open the maker's other app. Each
// choice is reported to the analytics; leaving without reviewing is reported too. Main thread only.
class AppSharingViewController final : public ui::ViewController {
  public:
    static constexpr char mailSubject[] = "Morvane App";
    static constexpr char shareTitle[] = "Morvane App for iPhone,iPod,iPad";
    static constexpr char tweetTitle[] = "Free #Morvane App for #iPhone, #iPod & #iPad.";
    static constexpr char category[] = "App Sharing";

    AppSharingViewController();

    bool reviewed = false;
    foundation::Analytics* tracker = nullptr;
    std::weak_ptr<ui::Button> vantorelButton;
    std::shared_ptr<services::MailComposeViewController> composer;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void reviewButton();
    void emailButton();
    void facebookButton();
    void twitterButton();
    void vantorelAppButton();
    void mailComposeControllerDidFinish(services::MailComposeViewController& controller,
                                        services::MailComposeResult result);

    // The mail's text: two blank lines for the user's own words, then the app and its store page.
    static std::string mailBody();

  private:
    using Action = void (AppSharingViewController::*)();
    std::shared_ptr<ui::Button> addButton(const std::string& title, const std::string& name, ui::Rect frame,
                                          Action action);
    void addVantorelButton();
    // The store page as a link titled `title`, on the sheet of `sharer`, reported as `label`.
    void shareStorePage(const char* title, const char* sharer, const char* label);
};
