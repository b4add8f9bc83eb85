#pragma once

#include "service/marketplace/TarotReader.h"
#include "service/marketplace/TarotReadersDelegate.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class UserSpread;

// The directory of the service's readers: the one instance, made on first use, which loads the
// list (unless the age gate stops it), keeps the same reader objects across later loads, answers
// lookups, picks the readers able to read a drawn spread and tells its one delegate. Every
// getInstance call names the delegate and shuffles the list; while nothing is listed and no load
// is under way (a failed or refused load, an empty answer) it also loads again, so a screen opened
// later is answered too. Main thread only.
class TarotReaders final : public std::enable_shared_from_this<TarotReaders> {
  public:
    static TarotReaders& getInstance(std::weak_ptr<TarotReadersDelegate> delegate);
    TarotReaders(const TarotReaders&) = delete;
    TarotReaders& operator=(const TarotReaders&) = delete;

    std::vector<std::shared_ptr<TarotReader>> availableReaders;
    std::map<unsigned, std::shared_ptr<TarotReader>> readersDictionary;

    std::shared_ptr<TarotReader> getReaderWithID(unsigned readerID) const;
    // The listed readers able to read the spread (reversed cards, template and deck), in list
    // order, leaving out `excluded` reader ids; empty when none qualifies.
    std::vector<std::shared_ptr<TarotReader>>
    getReadersForSpread(const UserSpread& spread, const std::set<unsigned>& excluded = {}) const;
    // The same choice among `readers`.
    static std::vector<std::shared_ptr<TarotReader>>
    readersForSpread(const std::vector<std::shared_ptr<TarotReader>>& readers, const UserSpread& spread,
                     const std::set<unsigned>& excluded = {});
    // Whether a load (or the age gate's delayed answer) is under way.
    bool isLoading() const { return loading; }
    // Forgets the list and loads again on the next getInstance (tests).
    static void resetForTesting();

  private:
    TarotReaders() = default;
    static std::shared_ptr<TarotReaders>& instance();
    void load();
    void merge(const foundation::Json& answer);
    void announce();
    void announceFailure();

    std::weak_ptr<TarotReadersDelegate> delegate;
    // A request or the age gate's delayed answer is pending.
    bool loading = false;
};
