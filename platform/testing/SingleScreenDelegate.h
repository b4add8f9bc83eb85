#pragma once

#include "platform/ui/ApplicationDelegate.h"

#include <memory>

namespace testing {

// An application delegate for tests and tools that only shows a given root controller.
class SingleScreenDelegate : public ui::ApplicationDelegate {
  public:
    explicit SingleScreenDelegate(std::shared_ptr<ui::ViewController> root);
    std::shared_ptr<ui::ViewController> makeRootViewController(ui::Application&) override;

  private:
    std::shared_ptr<ui::ViewController> root_;
};

} // namespace testing
