// Costs of the picture work behind the deck editor and the cropper on a card-sized picture, and of
// listing an iCloud folder of a heavy user's saved spreads.
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Bitmap.h"
#include "platform/services/CloudDocumentStore.h"
#include "platform/services/ImageCodec.h"
#include "platform/testing/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace {

using namespace services;

// A 400 x 700 card face with smooth colour changes, as a drawn card would have.
Bitmap cardFace() {
    Bitmap card(400, 700, 2.0);
    for (int y = 0; y < card.height(); ++y) {
        for (int x = 0; x < card.width(); ++x) {
            card.setPixel(x, y,
                          {static_cast<std::uint8_t>(x * 255 / 400), static_cast<std::uint8_t>(y * 255 / 700),
                           static_cast<std::uint8_t>((x + y) % 256), 255});
        }
    }
    return card;
}

void BM_DecodeCardPng(benchmark::State& state) {
    std::string png = ImageCodec::encode(cardFace(), ImageFormat::PNG).value();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageCodec::decode(png, 2.0));
    }
}
BENCHMARK(BM_DecodeCardPng)->Unit(benchmark::kMillisecond);

void BM_EncodeCardJpeg(benchmark::State& state) {
    Bitmap card = cardFace();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageCodec::encode(card, ImageFormat::JPEG));
    }
}
BENCHMARK(BM_EncodeCardJpeg)->Unit(benchmark::kMillisecond);

// The cropper's path: cut the card out of a larger photo, turn it upright, scale it to the deck's size.
void BM_CropRotateResize(benchmark::State& state) {
    Bitmap photo = cardFace().resized(1200, 1600);
    for (auto _ : state) {
        benchmark::DoNotOptimize(photo.cropped({100, 100, 700, 1200}).rotated(1).resized(400, 700));
    }
}
BENCHMARK(BM_CropRotateResize)->Unit(benchmark::kMillisecond);

class CountingDelegate final : public CloudDocumentStoreDelegate {
  public:
    void cloudStoreFilesChanged(const std::vector<CloudDocumentMetadata>& items,
                                const std::vector<std::string>&) override {
        listed += items.size();
    }
    std::size_t listed = 0;
};

// One full round: the listing on the store's queue and its report on the main thread.
void BM_ListHundredDocuments(benchmark::State& state) {
    // Made before the store, so that it goes after the store has stopped.
    const testing::TemporaryFolder folder("morvane-services-bench");
    const std::filesystem::path root = folder.path();
    for (int index = 0; index < 100; ++index) {
        foundation::FileManager::writeFileAtomically(
            root / "iCloud" / "Documents" / (std::to_string(index) + ".spread"), "{}");
    }
    auto delegate = std::make_shared<CountingDelegate>();
    auto store = CloudDocumentStore::create([root] { return std::optional(root / "iCloud"); });
    store->setUp("bench");
    store->setDelegate(delegate);
    foundation::RunLoop::main().runUntilIdle();
    for (auto _ : state) {
        store->updateFiles();
        foundation::RunLoop::main().runUntilIdle();
    }
    state.counters["documents"] =
        static_cast<double>(delegate->listed) / static_cast<double>(state.iterations());
    store.reset();
    foundation::RunLoop::main().reset();
}
BENCHMARK(BM_ListHundredDocuments);

} // namespace
