/*
 * Both recorders append to one shared journal, so a test reads a single ordered list that
 * interleaves controller life-cycle events with application callbacks. Controller entries start
 * with the controller's name and delegate entries with "app". A test makes one journal with
 * makeJournal, hands the same one to every recorder it wants compared, then drives the application
 * and checks the list.
 */
#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// Small controllers and an application delegate shared by the UI tests.
namespace uitest {

using Journal = std::shared_ptr<std::vector<std::string>>;

// Each call returns a new, empty list; recorders only see each other's entries if they are given
// the same one.
inline Journal makeJournal() {
    return std::make_shared<std::vector<std::string>>();
}

// Writes "<name> <callback>" for every life-cycle callback it receives.
class RecordingController : public ui::ViewController {
  public:
    RecordingController(std::string name, Journal journal)
        : name_(std::move(name)), journal_(std::move(journal)) {
        setTitle(name_);
    }

    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) override { note("willRotate"); }
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation) override { note("didRotate"); }
    void motionShakeEnded() override { note("shake"); }
    unsigned supportedInterfaceOrientations() const override { return mask; }
    bool shouldAutorotate() const override { return autorotates; }
    bool prefersStatusBarHidden() const override { return hidesStatusBar; }
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override {
        // The pointer form of any_cast gives null instead of throwing when the sender holds no
        // std::string, so a segue "show" sent without text is logged as "<name> prepare show -".
        const auto* text = std::any_cast<std::string>(&sender);
        note("prepare " + segue.identifier() + " " + (text ? *text : std::string("-")));
    }

    // Tests set these public fields directly to steer the three overrides above; by default the
    // controller is portrait only, autorotates and shows the status bar.
    unsigned mask = ui::OrientationMaskPortrait;
    bool autorotates = true;
    bool hidesStatusBar = false;

  private:
    void note(const std::string& what) { journal_->push_back(name_ + " " + what); }

    std::string name_;
    Journal journal_;
};

// Hands the application a prepared root controller and records the application callbacks.
class TestDelegate : public ui::ApplicationDelegate {
  public:
    TestDelegate(std::shared_ptr<ui::ViewController> root, Journal journal)
        : root_(std::move(root)), journal_(std::move(journal)) {}

    // Hands back the same controller on every call, and the delegate keeps a shared reference to
    // it.
    std::shared_ptr<ui::ViewController> makeRootViewController(ui::Application&) override { return root_; }
    bool didFinishLaunching(ui::Application&, const foundation::Json& options) override {
        // Options are logged as their JSON dump, so a test matches the exact serialized text;
        // launch always reports success.
        journal_->push_back("app launch " + options.dump());
        return true;
    }
    void willResignActive(ui::Application&) override { journal_->push_back("app resign"); }
    void didEnterBackground(ui::Application&) override { journal_->push_back("app background"); }
    void willEnterForeground(ui::Application&) override { journal_->push_back("app foreground"); }
    void didBecomeActive(ui::Application&) override { journal_->push_back("app active"); }
    // Every URL is accepted, and the third argument is neither checked nor logged.
    bool openURL(ui::Application&, const std::string& url, const std::string&) override {
        journal_->push_back("app url " + url);
        return true;
    }
    void didReceiveRemoteNotification(ui::Application&, const foundation::Json& payload) override {
        journal_->push_back("app push " + payload.dump());
    }
    void didReceiveLocalNotification(ui::Application&, const foundation::Json& n) override {
        journal_->push_back("app local " + n.dump());
    }

  private:
    std::shared_ptr<ui::ViewController> root_;
    Journal journal_;
};

} // namespace uitest
