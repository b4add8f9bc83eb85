#include "platform/services/ShareSheet.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/services/PngCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace services {

ShareSheet::ShareSheet(Bitmap picture, std::string title)
    : picture(std::move(picture)), title(std::move(title)) {
    setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
}

std::filesystem::path ShareSheet::present(ui::ViewController& from, const Bitmap& picture,
                                          std::string title) {
    auto sheet = std::make_shared<ShareSheet>(picture, std::move(title));
    sheet->saved = sheet->save();
    from.presentViewController(sheet, true);
    return sheet->saved;
}

std::filesystem::path ShareSheet::save() {
    const auto png = PngCodec::encode(picture);
    const auto folder = foundation::Container::shared().root() / folderName;
    if (!png || !foundation::FileManager::createDirectories(folder)) {
        foundation::Log::message("ShareSheet: the picture could not be kept");
        return {};
    }
    // One file per share: the second it was shared, then a counter within the second.
    const auto second =
        static_cast<long long>(std::floor(foundation::Clock::shared().now().timeIntervalSince1970()));
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const auto file = folder / ("picture-" + std::to_string(second) +
                                    (attempt ? "-" + std::to_string(attempt) : "") + ".png");
        if (foundation::FileManager::fileExists(file))
            continue;
        if (foundation::FileManager::writeFileAtomically(file, *png))
            return file;
        break;
    }
    foundation::Log::message("ShareSheet: the picture could not be kept");
    return {};
}

void ShareSheet::viewDidLoad() {
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::white(0.96));
    const ui::Rect bounds = root.bounds();
    auto heading = std::make_shared<ui::Label>(ui::Rect{20, 16, bounds.width() - 40, 24}, "Share");
    heading->setFont(ui::Font::boldSystem(18));
    heading->setTextAlignment(ui::TextAlignment::Center);
    heading->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root.addSubview(heading);
    auto caption = std::make_shared<ui::Label>(ui::Rect{20, 44, bounds.width() - 40, 40}, title);
    caption->setName("shareTitle");
    caption->setNumberOfLines(2);
    caption->setTextAlignment(ui::TextAlignment::Center);
    caption->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root.addSubview(caption);
    const auto png = PngCodec::encode(picture);
    auto preview =
        std::make_shared<ui::ImageView>(ui::Rect{20, 92, bounds.width() - 40, bounds.height() - 220});
    preview->setName("sharePicture");
    preview->setImage(png ? ui::Image::fromData(*png) : nullptr);
    preview->setContentMode(ui::ContentMode::ScaleAspectFit);
    preview->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root.addSubview(preview);
    auto where = std::make_shared<ui::Label>(ui::Rect{20, bounds.height() - 120, bounds.width() - 40, 48},
                                             saved.empty() ? "The picture could not be saved."
                                                           : "Saved to " + std::string(folderName) + "/" +
                                                                 saved.filename().string());
    where->setName("shareSaved");
    where->setNumberOfLines(2);
    where->setFont(ui::Font::system(14));
    where->setTextAlignment(ui::TextAlignment::Center);
    where->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    root.addSubview(where);
    auto done = ui::Button::make(ui::ButtonType::System, {20, bounds.height() - 64, bounds.width() - 40, 44});
    done->setName("shareDone");
    done->setTitle("Done");
    done->setFont(ui::Font::boldSystem(18));
    done->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    done->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->dismissViewController(true);
    });
    root.addSubview(done);
}

} // namespace services
