#pragma once

#include "bench/common/ChildProgram.h"

#include <filesystem>
#include <memory>
#include <string>

// The service's stand-in with its demo content, started on first use in a process of its own that
// serves the rest of the benchmark run from a fresh database, which goes with it. A folder per
// benchmark process, so that runs side by side on one machine keep apart. Benchmark thread only.
class ServiceStandIn final {
  public:
    // Its address, "http://127.0.0.1:PORT/"; empty when it did not start.
    static const std::string& url();

    ServiceStandIn(const ServiceStandIn&) = delete;
    ServiceStandIn& operator=(const ServiceStandIn&) = delete;
    ~ServiceStandIn();

  private:
    ServiceStandIn();

    std::filesystem::path folder;
    std::unique_ptr<ChildProgram> program;
    std::string address;
};
