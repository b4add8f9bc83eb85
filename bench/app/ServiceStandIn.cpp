#include "ServiceStandIn.h"

#include "FullContainer.h"

#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

ServiceStandIn::ServiceStandIn()
    : folder(fs::temp_directory_path() / ("morvane-bench-service-" + std::to_string(::getpid()))) {
    fs::remove_all(folder);
    program = std::make_unique<ChildProgram>(
        std::vector<std::string>{(FullContainer::bundle().parent_path() / "morvane-service").string(),
                                 "--database", (folder / "service.sqlite").string()});
    address = program->printedAfter("Service: ").value_or("");
}

ServiceStandIn::~ServiceStandIn() {
    program.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

const std::string& ServiceStandIn::url() {
    static const ServiceStandIn service;
    return service.address;
}
