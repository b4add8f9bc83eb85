/*
 * Builds the picker's screen and carries a picked picture from the user to the delegate.
 * viewDidLoad lays out a navigation bar with Cancel, a spinner and a file chooser, and adds a
 * table of the photo library's picture files when the source is not the camera. Both the chooser
 * and a table row lead to decodeOffMainThread, which reads and decodes on the decoding queue and
 * hands the result back on the main thread to pictureDecoded. decoding_ stops a second pick from
 * starting while one is under way, and every callback holds the controller weakly, so a picker
 * gone before its answer hears nothing.
 */
#include "platform/services/ImagePickerController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/services/ImageCodec.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/FileChooserButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/StaticTable.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace services {

namespace {

// Compares only the last extension, ignoring case: "Beach.JPG" gives ".jpg" and passes, while
// "photo.png.zip" gives ".zip" and "README" gives an empty extension, and both are rejected.
bool hasPictureExtension(const std::string& name) {
    std::string extension = std::filesystem::path(name).extension().string();
    // Lowers each character through unsigned char, because std::tolower on a negative char, as the
    // bytes of a non-ASCII name may be, is undefined.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

} // namespace

// Default for delegates that do not override it: the picker is closed, animated.
void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
    picker.dismissViewController(true);
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType) {
    return true;
}

std::filesystem::path ImagePickerController::photoLibraryDirectory() {
    return foundation::Container::shared().root() / photoLibraryFolder;
}

// Keeps the entries whose extension passes hasPictureExtension, in the order contentsOfDirectory
// gives them.
std::vector<std::string> ImagePickerController::photoLibraryPictures() {
    std::vector<std::string> pictures;
    for (const auto& name : foundation::FileManager::contentsOfDirectory(photoLibraryDirectory())) {
        if (hasPictureExtension(name)) {
            pictures.push_back(name);
        }
    }
    return pictures;
}

ImagePickerController::ImagePickerController(ImagePickerSourceType sourceType) : sourceType_(sourceType) {
    setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
}

void ImagePickerController::viewDidLoad() {
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::whiteColor());
    const double width = root.bounds().width();
    bool camera = sourceType_ == ImagePickerSourceType::Camera;
    auto bar = std::make_shared<ui::NavigationBar>(ui::Rect{0, 0, width, 44});
    bar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    auto item = std::make_shared<ui::NavigationItem>(camera ? "Camera" : "Photos");
    // The bar button and chooser callbacks hold the controller weakly: the chooser is owned by the
    // controller, so a strong capture in its callback would keep both alive in a cycle.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    item->setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Cancel, [weak](ui::BarButtonItem&) {
            // weak_from_this is typed as the base ViewController, so each callback casts back to
            // reach the picker's own methods.
            if (auto self = std::dynamic_pointer_cast<ImagePickerController>(weak.lock())) {
                self->cancel();
            }
        }));
    bar->showItems(item, nullptr);
    root.addSubview(bar);
    spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    spinner_->setName("decodingIndicator");
    spinner_->setFrame({12, 12, 20, 20});
    root.addSubview(spinner_);

    chooser_ = std::make_shared<ui::FileChooserButton>(ui::Rect{20, 56, width - 40, 44});
    chooser_->setName("pictureChooser");
    chooser_->setTitle(camera ? "Take Photo" : "Choose a Picture…");
    chooser_->setFont(ui::Font::boldSystem(17));
    chooser_->setCapture(camera ? ui::FileChooserButton::Capture::Camera
                                : ui::FileChooserButton::Capture::None);
    chooser_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    chooser_->layer().cornerRadius = 10;
    chooser_->layer().borderWidth = 1;
    chooser_->layer().borderColor = ui::Color::systemTint();
    chooser_->onFileChosen = [weak](std::string bytes) {
        if (auto self = std::dynamic_pointer_cast<ImagePickerController>(weak.lock())) {
            self->pickPictureData(std::move(bytes));
        }
    };
    root.addSubview(chooser_);
    // The table starts at 112, below the 44-point bar and the chooser, which spans 56 to 100.
    if (!camera) {
        addLibraryTable(112);
    }
}

void ImagePickerController::addLibraryTable(double top) {
    ui::View& root = *view();
    rows_ = std::make_shared<ui::StaticTable>();
    ui::StaticTableSection section{"Photo Library", {}};
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    for (const auto& name : photoLibraryPictures()) {
        auto cell = ui::StaticTable::makeCell(ui::TableViewCellStyle::Default, name, false);
        // A name for which childPath gives nothing is still listed, only without its preview.
        if (auto file = foundation::FileManager::childPath(photoLibraryDirectory(), name)) {
            cell->imageView()->setImage(ui::Image::fromFile(*file));
        }
        // Each row captures its file name by value, and the pick resolves the path again, so a
        // file removed since the listing ends in a refusal rather than a read.
        section.rows.push_back({cell, [weak, name] {
                                    if (auto self =
                                            std::dynamic_pointer_cast<ImagePickerController>(weak.lock())) {
                                        self->pickLibraryPicture(name);
                                    }
                                }});
    }
    rows_->sections.push_back(std::move(section));
    const ui::Rect bounds = root.bounds();
    table_ = std::make_shared<ui::TableView>(ui::Rect{0, top, bounds.width(), bounds.height() - top});
    table_->setName("photoLibrary");
    table_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The static table serves as both data source and delegate; rows_ holds it for the
    // controller's life.
    table_->setDataSource(rows_);
    table_->setDelegate(rows_);
    table_->reloadData();
    root.addSubview(table_);
}

namespace {

// Pictures are decoded one after the other, away from the screens.
foundation::DispatchQueue& decodingQueue() {
    // A function-local static, built on first use and shared by every picker.
    static foundation::DispatchQueue queue(foundation::Bundle::main().identifier() + ".pictureDecoding",
                                           foundation::WorkAtExit::Drop);
    return queue;
}

} // namespace

void ImagePickerController::pickPictureData(std::string bytes) {
    // The size check runs inside the read, on the decoding queue, so the main thread only moves
    // the string; an oversized upload answers none and ends in refuse.
    decodeOffMainThread([bytes = std::move(bytes)]() mutable -> std::optional<std::string> {
        if (bytes.size() > ui::FileChooserButton::maximumFileBytes) {
            return std::nullopt;
        }
        return std::move(bytes);
    });
}

void ImagePickerController::pickLibraryPicture(const std::string& fileName) {
    // When childPath gives nothing, the refusal shows at once and no decode starts.
    auto file = foundation::FileManager::childPath(photoLibraryDirectory(), fileName);
    if (!file) {
        refuse();
        return;
    }
    decodeOffMainThread([file = *file]() -> std::optional<std::string> {
        std::error_code error;
        // The error_code overload reports a missing or unreadable file instead of throwing, and
        // the size is checked before readFile so an oversized file is never loaded.
        const auto size = std::filesystem::file_size(file, error);
        if (error || size > ui::FileChooserButton::maximumFileBytes) {
            return std::nullopt;
        }
        return foundation::FileManager::readFile(file);
    });
}

void ImagePickerController::decodeOffMainThread(std::function<std::optional<std::string>()> read) {
    // A pick made while another is decoding is dropped without a message; decoding_ is cleared
    // only in pictureDecoded.
    if (decoding_) {
        return;
    }
    decoding_ = true;
    // spinner_ is set only in viewDidLoad, so a pick made before the view loads runs without it.
    if (spinner_) {
        spinner_->startAnimating();
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    decodingQueue().async([weak, read = std::move(read)] {
        const auto bytes = read();
        // A read that answers none skips the decoder, so an unreadable file and an undecodable one
        // both reach pictureDecoded as an empty optional.
        auto image = bytes ? ImageCodec::decodeUntrusted(*bytes) : std::nullopt;
        // The result goes back through the main queue, where the controller's state is touched; if
        // the picker is gone by then, the bitmap is dropped.
        foundation::DispatchQueue::main([weak, image = std::move(image)]() mutable {
            if (auto self = std::dynamic_pointer_cast<ImagePickerController>(weak.lock())) {
                self->pictureDecoded(std::move(image));
            }
        });
    });
}

void ImagePickerController::pictureDecoded(std::optional<Bitmap> image) {
    // Keeps the controller alive in case the delegate dismisses and releases it during this call.
    auto keepAlive = shared_from_this();
    // Cleared first, so the delegate's reaction or the user after a refusal can start a new pick.
    decoding_ = false;
    if (spinner_) {
        spinner_->stopAnimating();
    }
    if (!image) {
        refuse();
        return;
    }
    // With no delegate set, the decoded picture is discarded and the picker stays open.
    if (auto listener = delegate.lock()) {
        listener->imagePickerControllerDidFinishPickingImage(*this, std::move(*image));
    }
}

void ImagePickerController::cancel() {
    auto keepAlive = shared_from_this();
    // A delegate decides how to close the picker; without one it dismisses itself.
    if (auto listener = delegate.lock()) {
        listener->imagePickerControllerDidCancel(*this);
        return;
    }
    dismissViewController(true);
}

void ImagePickerController::refuse() {
    foundation::Log::message("ImagePickerController: the chosen file is no picture that can be used");
    // The alert has no delegate and no other buttons; the picker stays open beneath it for another
    // try.
    auto alert = std::make_shared<ui::AlertView>(
        "Unreadable Picture", "Please choose a PNG or JPEG picture of at most 12 MB and 16 megapixels.",
        std::weak_ptr<ui::AlertViewDelegate>{}, "OK", std::vector<std::string>{});
    alert->show();
}

} // namespace services
