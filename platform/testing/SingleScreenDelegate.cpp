/*
 * Hands the application the root controller it was given, the same shared one every time it is
 * asked.
 */
#include "platform/testing/SingleScreenDelegate.h"

#include "platform/ui/ViewController.h"

namespace testing {

SingleScreenDelegate::SingleScreenDelegate(std::shared_ptr<ui::ViewController> root)
    : root_(std::move(root)) {}

std::shared_ptr<ui::ViewController> SingleScreenDelegate::makeRootViewController(ui::Application&) {
    return root_;
}

} // namespace testing
