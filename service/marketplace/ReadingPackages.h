#pragma once

#include "platform/foundation/Json.h"
#include "service/marketplace/ReadingPackage.h"
#include "service/marketplace/ReadingPackagesDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The catalogue of reading packages: the one instance, made on first use (which loads it), loaded
// again by every reset (the app does so on each return to the foreground), with the table of
// reading media. The age gate keeps the catalogue from users of 17 or younger. Every getInstance
// call names the one delegate; a delegate named while nothing is offered and no load is under way
// (a failed load) starts a new load, so a list opened then is answered too. Main thread only.
class ReadingPackages final : public std::enable_shared_from_this<ReadingPackages> {
  public:
    static ReadingPackages& getInstance(std::weak_ptr<ReadingPackagesDelegate> delegate);
    // The store, made on first use, keeping its delegate: the foreground reload answers a list
    // that is open.
    static ReadingPackages& shared();
    ReadingPackages(const ReadingPackages&) = delete;
    ReadingPackages& operator=(const ReadingPackages&) = delete;

    // Loads the catalogue again.
    void reset() { load(); }

    // Emptied when a load starts, then every package of the answer.
    std::vector<ReadingPackage> availablePackages;
    std::vector<ReadingPackage> allPackages;
    // Medium id (decimal text) to {"id", "title", "description"}, as the service sent it.
    foundation::Json mediums;

    std::optional<std::string> mediumTitle(const std::string& mediumID) const;
    std::optional<std::string> mediumDescription(const std::string& mediumID) const;
    static std::string titleForSort(unsigned sortType);

    // Forgets the catalogue; the next getInstance makes a new store (tests).
    static void resetForTesting();

  private:
    ReadingPackages() = default;
    static std::shared_ptr<ReadingPackages>& instance();
    void load();
    void read(const foundation::Json& answer);
    std::optional<std::string> mediumText(const std::string& mediumID, const char* key) const;

    std::weak_ptr<ReadingPackagesDelegate> delegate;
    // Loads under way (requests, or the age gate's delayed answer); only the last one to end
    // reports a failure, so an earlier load's failure does not end a later one's wait.
    unsigned loadsInFlight = 0;
};
