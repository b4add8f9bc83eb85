#include "platform/testing/SingleScreenDelegate.h"

#include "platform/ui/ViewController.h"

namespace ui {

SingleScreenDelegate::SingleScreenDelegate(std::shared_ptr<ViewController> root) : root_(std::move(root)) {}

std::shared_ptr<ViewController> SingleScreenDelegate::makeRootViewController(Application&) {
    return root_;
}

} // namespace ui
