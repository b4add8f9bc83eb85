/*
 * Builds a store's document from its name, file location and bytes; it starts closed.
 */
#include "platform/services/CloudDocument.h"

#include <utility>

namespace services {

CloudDocument::CloudDocument(std::string name, std::filesystem::path fileURL, std::string contents)
    : documentName(std::move(name)), location(std::move(fileURL)), bytes(std::move(contents)) {}

} // namespace services
