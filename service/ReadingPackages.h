#pragma once

// Stand-in for the reading-package catalogue until the marketplace arrives: the one instance, made
// on first use, which the app resets on every return to the foreground so that the catalogue is
// fetched again. Main thread only.
class ReadingPackages final {
  public:
    static ReadingPackages& getInstance();
    ReadingPackages(const ReadingPackages&) = delete;
    ReadingPackages& operator=(const ReadingPackages&) = delete;

    // Forgets the catalogue; the next use fetches it again.
    void reset() { fetchNeeded = true; }
    bool isFetchNeeded() const { return fetchNeeded; }

  private:
    ReadingPackages() = default;
    bool fetchNeeded = true;
};
