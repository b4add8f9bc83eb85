#pragma once

#include "platform/services/Bitmap.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ActivityIndicatorView;
class FileChooserButton;
class TableView;
class StaticTable;
} // namespace ui

namespace services {

class ImagePickerController;

enum class ImagePickerSourceType { Camera, PhotoLibrary };

// Hears what the user picked. The picker does not dismiss itself: the delegate does.
class ImagePickerControllerDelegate {
  public:
    virtual ~ImagePickerControllerDelegate() = default;
    // The picture, decoded, upright, at its full size; handed over, so that a large one is never
    // copied on the main thread.
    virtual void imagePickerControllerDidFinishPickingImage(ImagePickerController& picker, Bitmap image) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

// The photo chooser. On this machine the camera is the device page's file chooser, which opens the
// browser's camera where it offers one; the photo library is the container's "PhotoLibrary"
// folder, listed by name, plus the same file chooser for a picture from the browser's computer.
// Every picture is outside input: it must be a PNG or JPEG file of at most
// FileChooserButton::maximumFileBytes and maximumUntrustedImagePixels, else the user is told and
// the picker stays open. A picture is read and decoded off the main thread, with the activity
// indicator spinning meanwhile; the delegate hears of it, or the user of its refusal, on the main
// thread once it is decoded, and picks made meanwhile are ignored. Main thread only.
class ImagePickerController : public ui::ViewController {
  public:
    static constexpr const char* photoLibraryFolder = "PhotoLibrary";

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    // <container>/PhotoLibrary.
    static std::filesystem::path photoLibraryDirectory();
    // The PNG and JPEG files of the photo library, by name, sorted.
    static std::vector<std::string> photoLibraryPictures();

    explicit ImagePickerController(ImagePickerSourceType sourceType);

    ImagePickerSourceType sourceType() const { return sourceType_; }
    std::weak_ptr<ImagePickerControllerDelegate> delegate;

    void viewDidLoad() override;

    // A picture's encoded bytes as the user handed them in.
    void pickPictureData(std::string bytes);
    // A picture of the photo library by file name.
    void pickLibraryPicture(const std::string& fileName);
    void cancel();
    // Whether a picked picture is being decoded.
    bool isDecoding() const { return decoding_; }

  private:
    // Runs `read` and decodes what it answers on the decoding queue; none means unreadable.
    void decodeOffMainThread(std::function<std::optional<std::string>()> read);
    void pictureDecoded(std::optional<Bitmap> image);
    void refuse();
    void addLibraryTable(double top);

    ImagePickerSourceType sourceType_;
    std::shared_ptr<ui::FileChooserButton> chooser_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::StaticTable> rows_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    bool decoding_ = false;
};

} // namespace services
