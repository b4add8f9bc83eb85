#pragma once

#include "platform/ui/ApplicationDelegate.h"

#include <memory>

namespace ui {

// An application delegate for tests and tools that only shows a given root controller.
class SingleScreenDelegate : public ApplicationDelegate {
  public:
    explicit SingleScreenDelegate(std::shared_ptr<ViewController> root);
    std::shared_ptr<ViewController> makeRootViewController(Application&) override;

  private:
    std::shared_ptr<ViewController> root_;
};

} // namespace ui
