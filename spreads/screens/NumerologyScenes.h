#pragma once

#include "platform/ui/ViewController.h"
#include "spreads/screens/SpreadRouting.h"

#include <functional>
#include <map>
#include <memory>

// The numerology screens the drawing road opens, made by the numerology subsystem that sits above
// this one: the forecast set-up, given the screens of the road it leads on to, and the text of a
// drawn spread's number, pushed on iPhone and in the spread master's detail pane on iPad. An empty
// factory leaves its segue to a stand-in.
struct NumerologyScenes {
    using Road = std::map<SpreadRouting::Step, ui::ViewController::DestinationFactory>;

    // `preview` shows the template beside the set-up on iPad.
    std::function<std::shared_ptr<ui::ViewController>(const Road& road,
                                                      ui::ViewController::DestinationFactory preview)>
        forecastSetUp;
    ui::ViewController::DestinationFactory numberDetail;
    ui::ViewController::DestinationFactory numberPane;
};
