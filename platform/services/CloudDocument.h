#pragma once

#include <filesystem>
#include <string>

namespace services {

// A document handed out by CloudDocumentStore::retrieveDocument: its name, where it lies and the
// bytes read. It stays open until the caller gives it back with CloudDocumentStore::closeDocument.
// Immutable apart from that flag; main thread.
class CloudDocument {
  public:
    CloudDocument(std::string name, std::filesystem::path fileURL, std::string contents);
    CloudDocument(const CloudDocument&) = delete;
    CloudDocument& operator=(const CloudDocument&) = delete;

    const std::string& name() const { return documentName; }
    const std::filesystem::path& fileURL() const { return location; }
    const std::string& contents() const { return bytes; }
    bool isOpen() const { return open; }

  private:
    friend class CloudDocumentStore;

    std::string documentName;
    std::filesystem::path location;
    std::string bytes;
    bool open = false;
};

} // namespace services
