#pragma once

#include <memory>
#include <string>

namespace ui {

class ViewController;

// How a segue shows its destination: pushed on the source's navigation stack, presented modally,
// shown in a pop-over anchored at the sender, or put in the detail pane of a split view.
enum class SegueKind { Push, Modal, Popover, ReplaceDetail };

// One performance of a segue declared in code: identifier, source and destination, handed to the
// source's prepareForSegue before the destination is shown. Main thread only.
class StoryboardSegue {
  public:
    StoryboardSegue(std::string identifier, SegueKind kind, std::shared_ptr<ViewController> source,
                    std::shared_ptr<ViewController> destination)
        : identifier_(std::move(identifier)), kind_(kind), source_(std::move(source)),
          destination_(std::move(destination)) {}

    const std::string& identifier() const { return identifier_; }
    SegueKind kind() const { return kind_; }
    const std::shared_ptr<ViewController>& sourceViewController() const { return source_; }
    const std::shared_ptr<ViewController>& destinationViewController() const { return destination_; }

  private:
    std::string identifier_;
    SegueKind kind_;
    std::shared_ptr<ViewController> source_;
    std::shared_ptr<ViewController> destination_;
};

} // namespace ui
