#pragma once

#include "bench/common/ChildProgram.h"
#include "platform/testing/TemporaryFolder.h"

#include <memory>
#include <string>

// The service's stand-in with its demo content, in a process of its own serving a fresh database,
// which goes with it, in a temporary folder of its own, so that runs side by side on one machine
// keep apart. One is started on first use of `url()` and serves the rest of the benchmark run; a
// walk that changes what the service holds starts one of its own. Benchmark thread only.
class ServiceStandIn final {
  public:
    ServiceStandIn();
    ServiceStandIn(const ServiceStandIn&) = delete;
    ServiceStandIn& operator=(const ServiceStandIn&) = delete;

    // Its address, "http://127.0.0.1:PORT/"; empty when it did not start.
    const std::string& address() const { return served; }

    // The address of the one that serves the whole benchmark run.
    static const std::string& url();

  private:
    testing::TemporaryFolder folder{"morvane-bench-service"};
    // Stopped before its folder goes.
    std::unique_ptr<ChildProgram> program;
    std::string served;
};
