#include "platform/services/ImageThumbnails.h"

#include "ServicesTestSupport.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/ThumbnailFileCache.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "tests/RestoredCopy.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace services {
namespace {

namespace fs = std::filesystem;
using foundation::FileManager;

// An opaque picture of `width` x `height` pixels in stripes, so that its JPEG is not trivial.
Bitmap stripedPicture(int width, int height) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto shade = static_cast<std::uint8_t>((x / 7 + y / 5) % 2 ? 230 : 40);
            bitmap.setPixel(x, y, {shade, static_cast<std::uint8_t>(y % 256), 90, 255});
        }
    }
    return bitmap;
}

// Replaces the contents of `file` in place (same file, same inode) and gives it back the last
// change time it had.
void rewriteInPlace(const fs::path& file, const std::string& bytes, fs::file_time_type changed) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    fs::last_write_time(file, changed);
}

// The files of a folder, not its temporaries (whose names start with a dot).
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& name : FileManager::contentsOfDirectory(folder)) {
        if (!name.starts_with(".")) {
            files.push_back(folder / name);
        }
    }
    return files;
}

class ImageThumbnailsTest : public ::testing::Test {
  protected:
    ImageThumbnailsTest() {
        EXPECT_TRUE(ImageCodec::writeFile(card, stripedPicture(300, 450), ImageFormat::JPEG));
    }

    // What a new launch of the app starts from: the same container, nothing in memory.
    void launchAgain() {
        foundation::Container::setShared(environment.root(), environment.root() / "Bundle");
    }

    // The one file kept for later launches.
    fs::path keptFile() const {
        const auto files = filesIn(ImageThumbnails::cacheFolder());
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? fs::path() : files.front();
    }

    testing::ServicesEnvironment environment;
    const fs::path card = environment.root() / "card.jpg";
    static constexpr ui::Size box{44, 44};
};

TEST_F(ImageThumbnailsTest, LaterLaunchShowsTheKeptThumbnailWithoutDecodingThePicture) {
    const auto first = ImageThumbnails::imageForFile(card, box);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), (ui::Size{29.5, 44})) << "300 x 450 pixels fitted into 88 x 88";
    keptFile();

    // The picture file still has its size and last change, but no longer decodes: only what was
    // kept can show it.
    const auto size = fs::file_size(card);
    rewriteInPlace(card, std::string(size, 'x'), fs::last_write_time(card));
    ASSERT_FALSE(ImageCodec::readFile(card));
    launchAgain();

    const auto later = ImageThumbnails::imageForFile(card, box);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->data(), first->data());
    EXPECT_EQ(later->size(), first->size());
    EXPECT_EQ(later->scale(), first->scale());
    EXPECT_FALSE(ImageThumbnails::imageForFile(card, {30, 30})) << "another box needs the picture decoded";
}

// A backup brought back, or the container copied to a new phone, keeps its files' contents and
// modification times but not their inodes, change times or paths: its kept thumbnails still show.
TEST_F(ImageThumbnailsTest, RestoredCopyOfTheContainerShowsTheKeptThumbnailWithoutDecoding) {
    const auto first = ImageThumbnails::imageForFile(card, box);
    ASSERT_TRUE(first);
    const test_support::RestoredCopy copy(environment.root());
    const fs::path copiedCard = copy.root() / card.filename();
    rewriteInPlace(copiedCard, std::string(fs::file_size(copiedCard), 'x'), fs::last_write_time(copiedCard));
    ASSERT_FALSE(ImageCodec::readFile(copiedCard));
    foundation::Container::setShared(copy.root(), copy.root() / "Bundle");

    const auto restored = ImageThumbnails::imageForFile(copiedCard, box);
    launchAgain();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->data(), first->data());
}

// A list shows its rows at once: a thumbnail not in memory is read or made off the main thread and
// shown when it is ready, unless the view was given another picture meanwhile.
TEST_F(ImageThumbnailsTest, ShownImageArrivesAfterTheRowUnlessTheViewWasGivenAnother) {
    const fs::path other = environment.root() / "other.jpg";
    ASSERT_TRUE(ImageCodec::writeFile(other, stripedPicture(450, 300), ImageFormat::JPEG));
    struct Case {
        const char* name;
        fs::path next; // what the view is given before the first picture is ready; empty: none
        std::optional<ui::Size> shown;
    };
    const Case cases[] = {
        {"left as it is", card, ui::Size{29.5, 44}},
        {"given another file", other, ui::Size{44, 29.5}},
        {"given no file", {}, std::nullopt},
    };
    for (const auto& next : cases) {
        SCOPED_TRACE(next.name);
        launchAgain();
        fs::remove_all(ImageThumbnails::cacheFolder());
        const auto view = std::make_shared<ui::ImageView>();
        view->setImage(ImageThumbnails::imageForBitmap(stripedPicture(10, 10), box));
        ImageThumbnails::showImageForFile(view, card, box);
        EXPECT_FALSE(view->image()) << "the row shows before its picture, without the one it showed before";
        if (next.next != card) {
            ImageThumbnails::showImageForFile(view, next.next, box);
        }
        foundation::RunLoop::main().runUntilIdle();
        ASSERT_EQ(view->image() != nullptr, next.shown.has_value());
        if (next.shown) {
            EXPECT_EQ(view->image()->size(), *next.shown);
        }
    }
    // Kept in memory now: shown at once.
    const auto view = std::make_shared<ui::ImageView>();
    ImageThumbnails::showImageForFile(view, card, box);
    EXPECT_TRUE(view->image());
}

// The thumbnails erased while a list's picture is being made stay erased.
TEST_F(ImageThumbnailsTest, AbandonedWorkKeepsNothingInTheCachesErasedAfterIt) {
    // A few times, as the picture may be made before, during or after the erase.
    for (int attempt = 0; attempt < 5; ++attempt) {
        launchAgain();
        const auto view = std::make_shared<ui::ImageView>();
        ImageThumbnails::showImageForFile(view, card, box);
        ImageThumbnails::abandonPendingWork();
        fs::remove_all(ImageThumbnails::cacheFolder());
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(fs::exists(ImageThumbnails::cacheFolder()));
    }
}

TEST_F(ImageThumbnailsTest, ChangedPictureGivesANewThumbnail) {
    const std::string wide = ImageCodec::encode(stripedPicture(450, 300), ImageFormat::JPEG).value_or("");
    struct Change {
        const char* name;
        void (*apply)(const fs::path& card, const std::string& wide);
    };
    const Change changes[] = {
        {"saved anew",
         [](const fs::path& card, const std::string& wide) {
             ASSERT_TRUE(FileManager::writeFileAtomically(card, wide));
         }},
        {"rewritten in place with its old time",
         [](const fs::path& card, const std::string& wide) {
             rewriteInPlace(card, wide, fs::last_write_time(card));
         }},
    };
    for (const bool relaunch : {false, true}) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(change.name) +
                         (relaunch ? ", on a later launch" : ", in the same launch"));
            ASSERT_TRUE(ImageCodec::writeFile(card, stripedPicture(300, 450), ImageFormat::JPEG));
            const auto before = ImageThumbnails::imageForFile(card, box);
            ASSERT_TRUE(before);
            ASSERT_EQ(before->size(), (ui::Size{29.5, 44}));
            change.apply(card, wide);
            if (relaunch) {
                launchAgain();
            }
            const auto after = ImageThumbnails::imageForFile(card, box);
            ASSERT_TRUE(after);
            EXPECT_EQ(after->size(), (ui::Size{44, 29.5}));
        }
    }
}

TEST_F(ImageThumbnailsTest, DamagedKeptFileIsIgnoredAndWrittenAnew) {
    const auto made = ImageThumbnails::imageForFile(card, box);
    ASSERT_TRUE(made);
    const fs::path kept = keptFile();
    const std::string whole = FileManager::readFile(kept).value_or("");
    ASSERT_FALSE(whole.empty());
    struct Damage {
        const char* name;
        std::string contents;
    };
    std::string lastByteChanged = whole;
    lastByteChanged.back() = static_cast<char>(lastByteChanged.back() ^ 0x5a);
    // The header's scale (its third field) replaced; the checksum covers only the key and picture.
    const auto withScale = [&whole](const std::string& scale) {
        const std::size_t start = whole.find(' ', whole.find(' ') + 1) + 1;
        return whole.substr(0, start) + scale + whole.substr(whole.find(' ', start));
    };
    ASSERT_EQ(withScale("2"), whole);
    const Damage damages[] = {
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"a byte of the picture changed", lastByteChanged},
        {"empty", ""},
        {"not a thumbnail", "\x89PNG\r\n\x1a\n and then nothing"},
        {"an infinite scale", withScale("inf")},
        {"a vanishing scale", withScale("1e-320")},
        {"a scale no screen has", withScale("0.5")},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        ASSERT_TRUE(FileManager::writeFileAtomically(kept, damage.contents));
        launchAgain();
        const auto shown = ImageThumbnails::imageForFile(card, box);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->data(), made->data());
        EXPECT_EQ(shown->size(), made->size());
        EXPECT_EQ(FileManager::readFile(kept), whole);
    }
}

// The oldest files go once there are too many of them, or they hold too much.
TEST(ThumbnailFileCacheTest, KeepsWithinItsLimitsByDroppingTheOldest) {
    const testing::ServicesEnvironment environment;
    const std::string picture = ImageCodec::encode(stripedPicture(20, 20), ImageFormat::PNG).value_or("");
    const auto image = ui::Image::fromData(picture, 2);
    ASSERT_TRUE(image);
    struct Case {
        const char* name;
        ThumbnailFileCache::Limits limits;
    };
    const std::uintmax_t aboutThreeFiles = 3 * (picture.size() + 100);
    const Case cases[] = {
        {"too many files", {4, 1 << 30}},
        {"too many bytes", {1000, aboutThreeFiles}},
    };
    for (const auto& limit : cases) {
        SCOPED_TRACE(limit.name);
        const fs::path folder = environment.root() / limit.name;
        ThumbnailFileCache files(folder, limit.limits);
        const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
        std::vector<fs::path> written;
        for (int key = 0; key < 6; ++key) {
            ASSERT_TRUE(files.store("card " + std::to_string(key), *image));
            // Each file written a minute after the one before, whatever the clock's grain.
            for (const auto& file : filesIn(folder)) {
                if (std::find(written.begin(), written.end(), file) == written.end()) {
                    fs::last_write_time(file, start + std::chrono::minutes(key));
                    written.push_back(file);
                }
            }
        }
        std::uintmax_t bytes = 0;
        for (const auto& file : filesIn(folder)) {
            bytes += fs::file_size(file);
        }
        EXPECT_LE(filesIn(folder).size(), limit.limits.files);
        EXPECT_LE(bytes, limit.limits.bytes);
        EXPECT_FALSE(files.find("card 0")) << "the oldest";
        const auto newest = files.find("card 5");
        ASSERT_TRUE(newest);
        EXPECT_EQ(newest->data(), picture);
        EXPECT_EQ(newest->scale(), 2);
    }
}

} // namespace
} // namespace services
