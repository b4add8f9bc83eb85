#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/GradientView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One entry of the home screens: the outlet names of its button and caption, the caption, the
// bundle picture and the segue to its section.
struct HomeMenuEntry {
    std::string buttonName;
    std::string labelName;
    std::string caption;
    std::string picture;
    std::string segue;
};

// What the iPhone home screen and the iPad home page share: their four entries (numerology, tarot,
// settings, forecast, in the grid's reading order), the entries' buttons and captions, the
// background and the tool bar with the help button. Main thread only.
class HomeMenu final {
  public:
    HomeMenu() = delete;

    static constexpr double buttonSize = 135;
    static constexpr double labelHeight = 21;
    static constexpr double toolBarHeight = 44;

    static const std::array<HomeMenuEntry, 4>& entries();

    // The views of a home screen, in the order of entries().
    struct Views {
        std::vector<std::shared_ptr<ui::Button>> buttons;
        std::vector<std::shared_ptr<ui::Label>> labels;
        std::shared_ptr<ui::Toolbar> toolBar;
    };
    // Adds the background, each entry's button and caption, and the tool bar whose help button
    // ("helpButton") runs `help`, to `root`; the screen places them.
    static Views addTo(ui::View& root, std::function<void()> help);
    static std::shared_ptr<ui::GradientView> makeBackground(const ui::Rect& bounds);
    // The home screens show no navigation bar; the screens they lead to do.
    static void hideNavigationBar(const ui::ViewController& home);

  private:
    static std::shared_ptr<ui::Button> makeButton(const HomeMenuEntry& entry);
    static std::shared_ptr<ui::Label> makeLabel(const HomeMenuEntry& entry);
    static std::shared_ptr<ui::Toolbar> makeToolBar(const ui::Rect& frame, std::function<void()> help);
};
