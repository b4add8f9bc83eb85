// The deck editor's card picture with a photograph of 1.4 MB, driven as the device page drives it:
// the chosen file's upload answered with the cropper showing it, then the crop's Save answered
// while the picture is written off the main thread, and the time until the card shows it.
#include "app/HelpPopUpViewController.h"
#include "bench/common/Goals.h"
#include "bench/common/PageAnswer.h"
#include "bench/common/Timing.h"
#include "decks/TarotCard.h"
#include "platform/services/Bitmap.h"
#include "platform/services/ImageCodec.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "shop/editor/DeckCardEditorViewController.h"
#include "shop/editor/DeckCreatorHomeTableViewController.h"
#include "shop/editor/DeckEditHomeTableViewController.h"
#include "shop/editor/DeckEditorStoryboard.h"
#include "shop/editor/DeckSuiteEditTableViewController.h"
#include "tests/TestPaths.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using services::Bitmap;

// A 2000 x 2600 photograph with fine grain, as a phone's camera takes it: about 1.4 MB as JPEG.
std::string photograph() {
    Bitmap photo(2000, 2600);
    std::uint32_t noise = 12345;
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            photo.setPixel(x, y, {static_cast<std::uint8_t>(x * 255 / 2000 + (noise >> 28)),
                                  static_cast<std::uint8_t>(y * 255 / 2600 + (noise >> 29)),
                                  static_cast<std::uint8_t>((noise >> 24) & 0x3f), 255});
        }
    }
    return services::ImageCodec::encode(photo, services::ImageFormat::JPEG, 90).value();
}

// The card editor of the first card of a new deck, on a fresh container.
class CardEditorOnScreen final {
  public:
    explicit CardEditorOnScreen(const fs::path& root) {
        fs::remove_all(root);
        ui::DriverOptions options;
        options.container = root;
        options.bundle = test_paths::bundleDir();
        creator = std::dynamic_pointer_cast<DeckCreatorHomeTableViewController>(
            DeckEditorStoryboard::instantiateDeckCreatorHome());
        driver = std::make_unique<ui::AppDriver>(
            std::make_shared<ui::SingleScreenDelegate>(std::make_shared<ui::NavigationController>(creator)), options);
        HelpPopUpViewController::setPageHelperHasBeenSeen("DeckCreator");
        driver->launch();
        creator->setEditing(true, false);
        const bool opened = driver->selectRow("userDecks", 0, creator->userCreatedDecks.size()) &&
                            driver->type("deckNameBox", "Pictures") && driver->pressReturn("deckNameBox") &&
                            driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Cards, 0) &&
                            driver->selectRow("suiteEditTable", DeckSuiteEditTableViewController::Cards, 0);
        editor = std::dynamic_pointer_cast<DeckCardEditorViewController>(
            creator->navigationController()->topViewController());
        if (!opened || !editor) {
            throw std::runtime_error("the card editor did not open");
        }
    }

    // The prompt for the picture's source answered with the photo library, as a card without a
    // picture asks at once and a tap on the picture asks again.
    void choosePhotos() {
        if (!driver->alert() && !driver->tap("tarotCardImage")) {
            throw std::runtime_error("the card's picture could not be tapped");
        }
        if (!driver->answerAlert("Photos")) {
            throw std::runtime_error("no prompt for the picture's source");
        }
        driver->screen();
    }

    std::unique_ptr<ui::AppDriver> driver;
    std::shared_ptr<DeckCreatorHomeTableViewController> creator;
    std::shared_ptr<DeckCardEditorViewController> editor;
};

// Goals: the upload and the Save each answered within 50 ms; the writing is off the main thread,
// and written_ms says when the card shows the new picture.
void BM_DeckEditorCardPictureSave(benchmark::State& state) {
    const std::string photo = photograph();
    std::vector<double> uploads;
    std::vector<double> saves;
    std::vector<double> written;
    try {
        CardEditorOnScreen screen(fs::temp_directory_path() / "morvane-deck-editor-bench");
        for (auto _ : state) {
            screen.choosePhotos();
            const auto chooser = screen.driver->find("pictureChooser");
            if (!chooser) {
                throw std::runtime_error("no file chooser");
            }
            uploads.push_back(answeredAsThePage(*screen.driver, [&](ui::EventDispatcher& app) {
                return app.upload(chooser->viewID(), photo);
            }));
            screen.driver->runUntilIdle();
            screen.driver->screen();
            const BenchClock::time_point tapped = BenchClock::now();
            saves.push_back(tapAnsweredAsThePage(*screen.driver, "Save"));
            screen.driver->runUntilIdle();
            written.push_back(millisecondsSince(tapped));
            if (screen.editor->savingIndicator->isAnimating() || !screen.editor->tarotCardImage->image()) {
                throw std::runtime_error("the saved picture is not shown");
            }
            state.SetIterationTime(saves.back() / 1000);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["file_kb"] = static_cast<double>(photo.size()) / 1024;
    state.counters["written_ms"] = medianOf(written);
    Goals goals(state);
    goals.add("upload_ms", *std::max_element(uploads.begin(), uploads.end()), 50);
    goals.add("save_tap_ms", *std::max_element(saves.begin(), saves.end()), 50);
}
BENCHMARK(BM_DeckEditorCardPictureSave)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
