#pragma once

#include "platform/services/ShareItem.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <string>

namespace services {

// The compose sheet of a sharer (a social network, or the general share sheet) for a titled link
// or picture. This machine reaches no social network, so sharing keeps what would be posted: a
// picture as a PNG, a link as a text file of its title and address, in the container's "Shared"
// folder. The sheet shows the sharer, the item and where it was kept until the user closes it.
// Main thread only.
class ShareSheet : public ui::ViewController {
  public:
    static constexpr const char* folderName = "Shared";
    static constexpr const char* generalSharer = "Share";

    ShareSheet(ShareItem item, std::string sharer);

    // Keeps the item and presents the sheet of `sharer` over `from`; answers the kept file (empty
    // when it could not be written, which the sheet says).
    static std::filesystem::path present(ui::ViewController& from, ShareItem item,
                                         std::string sharer = generalSharer);

    const std::filesystem::path& savedFile() const { return saved; }
    const std::string& shareTitle() const { return item.title; }
    const ShareItem& sharedItem() const { return item; }
    const std::string& sharerName() const { return sharer; }

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

  private:
    std::filesystem::path save() const;

    ShareItem item;
    std::string sharer;
    std::filesystem::path saved;
};

} // namespace services
