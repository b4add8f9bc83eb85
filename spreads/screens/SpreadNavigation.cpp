#include "spreads/screens/SpreadNavigation.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "spreads/screens/ShuffledDeckMasterViewController.h"
#include "spreads/screens/TarotMainMenuViewController.h"

#include <algorithm>

void SpreadNavigation::returnToTarotMenu(ui::ViewController& screen, std::size_t levelsBelow) {
    // On iPad the road's screens in the detail pane go back through the master's stack.
    std::vector<std::shared_ptr<ui::NavigationController>> stacks{screen.navigationController()};
    if (auto split = screen.splitViewController()) {
        stacks.push_back(std::dynamic_pointer_cast<ui::NavigationController>(split->masterViewController()));
    }
    for (const auto& navigation : stacks) {
        if (!navigation) {
            continue;
        }
        const auto& stack = navigation->viewControllers();
        for (std::size_t i = 0; i < stack.size(); ++i) {
            if (std::dynamic_pointer_cast<TarotMainMenuViewController>(stack[i])) {
                navigation->popToViewController(*stack[std::min(i + levelsBelow, stack.size() - 1)], true);
                return;
            }
        }
    }
    const auto& front = stacks.front();
    if (!front) {
        return;
    }
    // A road that began at the card picker itself, presented on its own, has nothing below to
    // go back to (its root would draw again): it is taken away.
    const auto split = screen.splitViewController();
    const auto& stack = front->viewControllers();
    if (split && split->presentingViewController() && !stack.empty() &&
        std::dynamic_pointer_cast<ShuffledDeckMasterViewController>(stack.front())) {
        split->dismissViewController(true);
        return;
    }
    front->popToRootViewController(true);
}
