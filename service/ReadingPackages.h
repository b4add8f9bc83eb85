#pragma once

// Stand-in for the reading-package catalogue until the marketplace arrives: the one instance, made
// on first use, which the app resets on every return to the foreground so that the catalogue is
// fetched again. It holds no catalogue yet, so there is nothing to forget. Main thread only.
class ReadingPackages final {
  public:
    static ReadingPackages& getInstance();
    ReadingPackages(const ReadingPackages&) = delete;
    ReadingPackages& operator=(const ReadingPackages&) = delete;

    // Forgets the catalogue; the next use fetches it again.
    void reset() {}

  private:
    ReadingPackages() = default;
};
