#pragma once

#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "service/screens/ReaderReceiver.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <memory>

class TarotReader;
class UserSpread;

// A reader's long introduction on iPhone, with a button to the reader's video, which plays by
// itself the first time. Main thread only.
class TarotReaderIntroViewController final : public ui::ViewController,
                                             public ReaderReceiver,
                                             public UserSpreadReceiver {
  public:
    std::shared_ptr<TarotReader> profile;
    std::shared_ptr<UserSpread> userSpread;
    std::shared_ptr<ui::TextView> textBox;

    void setProfile(std::shared_ptr<TarotReader> reader) override { profile = std::move(reader); }
    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    void readerVideoButtonSelected();
    void displayReaderYouTubeVideo(const std::string& videoID);
};
