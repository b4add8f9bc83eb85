#pragma once

#include "platform/services/Bitmap.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
} // namespace ui

namespace services {

// The share sheet for a picture with a title. This machine reaches no social network or mail
// account, so sharing keeps the picture: it is written as a PNG into the container's "Shared"
// folder, and the sheet shows it with where it was kept until the user closes it. Main thread only.
class ShareSheet : public ui::ViewController {
  public:
    static constexpr const char* folderName = "Shared";

    ShareSheet(Bitmap picture, std::string title);

    // Saves the picture and presents the sheet over `from`; answers the saved file (empty when the
    // picture could not be written, which the sheet says).
    static std::filesystem::path present(ui::ViewController& from, const Bitmap& picture, std::string title);

    const std::filesystem::path& savedFile() const { return saved; }
    const std::string& shareTitle() const { return title; }

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

  private:
    std::filesystem::path save();

    Bitmap picture;
    std::string title;
    std::filesystem::path saved;
};

} // namespace services
