/*
 * Drives ImagePickerController through AppDriver. A PickerHost screen presents the picker and
 * records what its delegate callbacks report. Each test feeds picture bytes in through the chooser
 * button, direct pick calls or the photo library table. The tests check four things: good pictures
 * arrive decoded and equal to the 4 by 3 checker; bad input is refused either by the driver or by
 * the picker with an "Unreadable Picture" alert; decoding finishes only after the pick call
 * returns; and library names outside its folder are refused.
 */
#include "platform/foundation/FileManager.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/ImagePickerController.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/FileChooserButton.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace ui;
using services::Bitmap;
using services::ImageCodec;
using services::ImageFormat;
using services::ImagePickerController;
using services::ImagePickerSourceType;

namespace {

// A screen that presents a picker and keeps what it hears.
class PickerHost : public ViewController, public services::ImagePickerControllerDelegate {
  public:
    void open(ImagePickerSourceType type) {
        picker = std::make_shared<ImagePickerController>(type);
        // shared_from_this needs the host to be owned by a shared_ptr, as the fixture's host is;
        // the cast gives the delegate the host's own type.
        picker->delegate = std::dynamic_pointer_cast<PickerHost>(shared_from_this());
        presentViewController(picker, false);
    }
    void imagePickerControllerDidFinishPickingImage(ImagePickerController& chooser, Bitmap image) override {
        picked.push_back(std::move(image));
        // Both callbacks dismiss the picker, so after a pick or a cancel the host presents
        // nothing.
        chooser.dismissViewController(false);
    }
    void imagePickerControllerDidCancel(ImagePickerController& chooser) override {
        ++cancels;
        chooser.dismissViewController(false);
    }
    std::shared_ptr<ImagePickerController> picker;
    std::vector<Bitmap> picked;
    int cancels = 0;
};

Bitmap checker() {
    Bitmap bitmap(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            bitmap.setPixel(x, y,
                            (x + y) % 2 ? services::Pixel{255, 0, 0, 255} : services::Pixel{0, 0, 255, 255});
    return bitmap;
}

class ImagePickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        driver.launch();
        driver.runUntilIdle();
    }
    // Declared before driver because members are initialised in order of declaration, and driver's
    // delegate takes host.
    std::shared_ptr<PickerHost> host = std::make_shared<PickerHost>();
    testing::AppDriver driver{std::make_shared<testing::SingleScreenDelegate>(host)};
};

TEST_F(ImagePickerTest, AnUploadedPictureReachesTheDelegateDecoded) {
    host->open(ImagePickerSourceType::Camera);
    driver.runUntilIdle();
    auto chooser = driver.find<FileChooserButton>("pictureChooser");
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->capture(), FileChooserButton::Capture::Camera);
    EXPECT_EQ(chooser->currentTitle(), "Take Photo");
    // value() needs the encoding to succeed; a true result from upload means the bytes reached the
    // app.
    ASSERT_TRUE(driver.upload("pictureChooser", ImageCodec::encode(checker(), ImageFormat::PNG).value()));
    ASSERT_EQ(host->picked.size(), 1u);
    // PNG is lossless, so the decoded picture equals the checker exactly.
    EXPECT_EQ(host->picked[0], checker());
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(ImagePickerTest, HostileUploadsAreRefusedAndThePickerStays) {
    host->open(ImagePickerSourceType::PhotoLibrary);
    driver.runUntilIdle();
    std::string png = ImageCodec::encode(checker(), ImageFormat::PNG).value();
    // A 4097 by 4097 picture that encodes without trouble but is expected to be refused when the
    // picker decodes it.
    std::string jpeg = ImageCodec::encode(Bitmap(4097, 4097), ImageFormat::JPEG).value();
    struct Case {
        const char* label;
        std::string bytes;
        bool reachesApp; // false: refused at the edge, before the picker hears of it
    };
    for (const Case& test :
         {Case{"not an image", "%PDF-1.4 hello", true}, Case{"truncated", png.substr(0, 40), true},
          Case{"huge dimensions", jpeg, true}, Case{"empty", "", false},
          Case{"too many bytes", std::string(FileChooserButton::maximumFileBytes + 1, 'x'), false}}) {
        SCOPED_TRACE(test.label);
        // upload returns false exactly for the cases refused before the picker hears of them.
        EXPECT_EQ(driver.upload("pictureChooser", test.bytes), test.reachesApp);
        if (test.reachesApp) {
            ASSERT_TRUE(driver.alert());
            EXPECT_EQ(driver.alert()->title(), "Unreadable Picture");
            driver.answerAlert("OK");
        } else {
            EXPECT_FALSE(driver.lastError().empty());
            EXPECT_FALSE(driver.alert());
        }
    }
    EXPECT_TRUE(host->picked.empty());
    // After all five refusals the picker is still presented and nothing has been picked; Cancel
    // then reaches the delegate once.
    EXPECT_EQ(host->presentedViewController(), host->picker);
    driver.tap("Cancel");
    EXPECT_EQ(host->cancels, 1);
}

// The tap is answered at once: the picture reaches the delegate once the decoding queue is done,
// and a second pick meanwhile does not decode another.
TEST_F(ImagePickerTest, APickedPictureIsDecodedAfterTheTapIsAnswered) {
    host->open(ImagePickerSourceType::Camera);
    driver.runUntilIdle();
    auto spinner = driver.find<ActivityIndicatorView>("decodingIndicator");
    ASSERT_TRUE(spinner);
    EXPECT_FALSE(spinner->isAnimating());
    const std::string png = ImageCodec::encode(checker(), ImageFormat::PNG).value();
    // Two picks in a row with no run loop turn in between; only one picture may come out.
    host->picker->pickPictureData(png);
    host->picker->pickPictureData(png);
    EXPECT_TRUE(host->picked.empty());
    EXPECT_TRUE(host->picker->isDecoding());
    EXPECT_TRUE(spinner->isAnimating());
    // Running the loop until idle lets the decoding finish and delivers the picture.
    driver.runUntilIdle();
    ASSERT_EQ(host->picked.size(), 1u);
    EXPECT_EQ(host->picked[0], checker());
    EXPECT_FALSE(spinner->isAnimating());
}

TEST_F(ImagePickerTest, ThePhotoLibraryListsItsPicturesAndReadsThePickedOne) {
    auto folder = ImagePickerController::photoLibraryDirectory();
    ASSERT_TRUE(ImageCodec::writeFile(folder / "b.JPG", checker(), ImageFormat::JPEG));
    ASSERT_TRUE(ImageCodec::writeFile(folder / "a.png", checker(), ImageFormat::PNG));
    ASSERT_TRUE(foundation::FileManager::writeFileAtomically(folder / "notes.txt", "hello"));
    ASSERT_TRUE(foundation::FileManager::writeFileAtomically(folder / "broken.png", "not a png"));
    // Listing goes by file extension, ignoring case, and sorts names; broken.png is listed
    // although its contents are not a picture, and notes.txt is left out.
    EXPECT_EQ(ImagePickerController::photoLibraryPictures(),
              (std::vector<std::string>{"a.png", "b.JPG", "broken.png"}));

    host->open(ImagePickerSourceType::PhotoLibrary);
    driver.runUntilIdle();
    // Row 2 is broken.png, whose decoding fails and raises an alert.
    ASSERT_TRUE(driver.selectRow("photoLibrary", 0, 2)) << driver.lastError();
    ASSERT_TRUE(driver.alert());
    driver.answerAlert("OK");
    EXPECT_TRUE(host->picked.empty());
    // A name that leads out of the library folder.
    host->picker->pickLibraryPicture("../notes.txt");
    ASSERT_TRUE(driver.alert()) << "a name outside the library is refused at once";
    driver.answerAlert("OK");
    // Row 0 is a.png, a PNG, so it decodes to exactly the checker.
    ASSERT_TRUE(driver.selectRow("photoLibrary", 0, 0));
    ASSERT_EQ(host->picked.size(), 1u);
    EXPECT_EQ(host->picked[0], checker());
}

} // namespace
