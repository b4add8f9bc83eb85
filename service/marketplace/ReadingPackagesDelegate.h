#pragma once

#include "service/marketplace/ReadingPackage.h"

#include <vector>

// What the reading packages store tells its one delegate; both methods are optional.
class ReadingPackagesDelegate {
  public:
    virtual ~ReadingPackagesDelegate() = default;
    // A catalogue was read, or a load failed while packages are offered; none for the
    // age-restricted answer.
    virtual void packagesUpdate(const std::vector<ReadingPackage>* /*packages*/) {}
    // A load failed and no package is offered.
    virtual void packagesUpdateFailed() {}
};
