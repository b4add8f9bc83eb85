/*
 * Starts the service program found beside the bundle, on a database in its own folder, and keeps
 * the address it prints after "Service: ".
 */
#include "ServiceStandIn.h"

#include "FullContainer.h"

// `folder` is declared before `program`, so the folder exists when the database path is built.
ServiceStandIn::ServiceStandIn()
    : program(std::make_unique<ChildProgram>(
          std::vector<std::string>{(FullContainer::bundle().parent_path() / "morvane-service").string(),
                                   "--database", (folder / "service.sqlite").string()})),
      served(program->printedAfter("Service: ").value_or("")) {}

const std::string& ServiceStandIn::url() {
    static const ServiceStandIn service;
    return service.address();
}
