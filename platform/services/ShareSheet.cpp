/*
 * Shows a form sheet for one shared item and keeps a copy of it: a picture as PNG, or a link as
 * its title and address on two lines. The copy goes into a folder under the container root that is
 * registered as a place of personal data. present saves first and then presents, so viewDidLoad
 * can say where the copy went or that it failed. The Done button dismisses the sheet through a
 * weak reference.
 */
#include "platform/services/ShareSheet.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersonalDataPlaces.h"
#include "platform/services/PngCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace services {

namespace {

std::shared_ptr<ui::Label> addLine(ui::View& root, ui::Rect frame, const std::string& text, const char* name,
                                   ui::Font font) {
    auto label = std::make_shared<ui::Label>(frame, text);
    label->setName(name);
    label->setFont(font);
    // Two centred lines that stretch with the width, so a long title wraps instead of running past
    // the sheet.
    label->setNumberOfLines(2);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root.addSubview(label);
    return label;
}

// What the user shared: a picture of their spread, or a link with its title.
[[maybe_unused]] const bool sharedItemsArePersonal = foundation::PersonalDataPlaces::add(
    "shared items", [] { return foundation::Container::shared().root() / ShareSheet::folderName; });

} // namespace

ShareSheet::ShareSheet(ShareItem item, std::string sharer)
    : item(std::move(item)), sharer(std::move(sharer)) {
    // Presented as a form sheet; the layout in viewDidLoad follows whatever bounds that gives.
    setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
}

std::filesystem::path ShareSheet::present(ui::ViewController& from, ShareItem item, std::string sharer) {
    auto sheet = std::make_shared<ShareSheet>(std::move(item), std::move(sharer));
    // Saved before presenting, because viewDidLoad reads saved; the caller gets the same path,
    // empty when nothing was kept.
    sheet->saved = sheet->save();
    from.presentViewController(sheet, true);
    return sheet->saved;
}

std::filesystem::path ShareSheet::save() const {
    const bool picture = item.content == ShareContent::Image;
    // Link text is built as title, newline, address, newline; only the PNG encoding can fail here,
    // for example on an empty picture.
    const auto bytes = picture ? PngCodec::encode(item.picture)
                               : std::optional<std::string>(item.title + "\n" + item.url + "\n");
    const auto folder = foundation::Container::shared().root() / folderName;
    if (!bytes || !foundation::FileManager::createDirectories(folder)) {
        foundation::Log::message("ShareSheet: the shared item could not be kept");
        return {};
    }
    // One file per share: the second it was shared, then a counter within the second.
    const std::string stem = picture ? "picture-" : "link-";
    const std::string extension = picture ? ".png" : ".txt";
    const auto second =
        static_cast<long long>(std::floor(foundation::Clock::shared().now().timeIntervalSince1970()));
    // Names run picture-<second>.png, then picture-<second>-1.png and so on. An existing name is
    // skipped, a failed write ends the search at once, and after 1000 taken names nothing is kept.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const auto file = folder / (stem + std::to_string(second) +
                                    (attempt ? "-" + std::to_string(attempt) : "") + extension);
        if (foundation::FileManager::fileExists(file))
            continue;
        if (foundation::FileManager::writeFileAtomically(file, *bytes))
            return file;
        break;
    }
    foundation::Log::message("ShareSheet: the shared item could not be kept");
    return {};
}

void ShareSheet::viewDidLoad() {
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::white(0.96));
    const ui::Rect bounds = root.bounds();
    const double width = bounds.width() - 40;
    addLine(root, {20, 16, width, 24}, sharer, "shareSharer", ui::Font::boldSystem(18));
    addLine(root, {20, 44, width, 40}, item.title, "shareTitle", ui::Font::system(17));
    if (item.content == ShareContent::Image) {
        const auto png = PngCodec::encode(item.picture);
        // The width is the bounds minus 20 points on each side. With 620 points of height, the
        // preview runs from y 92 to 492, above the saved line at 500 and the button from 556 to
        // 600.
        auto preview = std::make_shared<ui::ImageView>(ui::Rect{20, 92, width, bounds.height() - 220});
        preview->setName("sharePicture");
        preview->setImage(png ? ui::Image::fromData(*png) : nullptr);
        preview->setContentMode(ui::ContentMode::ScaleAspectFit);
        preview->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        root.addSubview(preview);
    } else {
        addLine(root, {20, 92, width, 40}, item.url, "shareLink", ui::Font::system(14))
            ->setTextColor(ui::Color::systemTint());
    }
    // An empty saved path means save failed; otherwise only the folder name and file name are
    // shown, not the full path.
    auto where =
        addLine(root, {20, bounds.height() - 120, width, 48},
                saved.empty() ? "It could not be saved."
                              : "Saved to " + std::string(folderName) + "/" + saved.filename().string(),
                "shareSaved", ui::Font::system(14));
    where->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    auto done = ui::Button::make(ui::ButtonType::System, {20, bounds.height() - 64, bounds.width() - 40, 44});
    done->setName("shareDone");
    done->setTitle("Done");
    done->setFont(ui::Font::boldSystem(18));
    done->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    // Held weakly so that the button's action, owned by the sheet's view, does not keep the sheet
    // alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    done->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->dismissViewController(true);
    });
    root.addSubview(done);
}

} // namespace services
