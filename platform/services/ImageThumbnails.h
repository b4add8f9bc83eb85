#pragma once

#include "platform/services/Bitmap.h"
#include "platform/ui/Rect.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class Image;
class ImageView;
} // namespace ui

namespace services {

// Picture files as a list row draws them: decoded once, shrunk to the pixels of the box they are
// drawn in on this screen, and kept by file, box, scale and the file's last change, so a row that
// comes back on screen costs nothing and the page is sent a small picture instead of the whole
// file. Kept in memory for the launch, and in the app's caches for later launches, which then
// decode nothing. The memory starts over when the container is set anew. Main thread only; the
// pictures a list asks for are read and made on a queue of their own.
class ImageThumbnails {
  public:
    // Thumbnails kept in memory.
    static constexpr std::size_t cacheLimit = 256;

    // Where thumbnails are kept between launches: Library/Caches/Thumbnails. A user deck's
    // pictures are the user's, so erasing the user's data removes it.
    static std::filesystem::path cacheFolder();

    // The picture of `file` fitted, aspect kept, into `box` points: its size in points is the size
    // it is drawn at. nullptr when the file is not a picture we can read.
    static std::shared_ptr<ui::Image> imageForFile(const std::filesystem::path& file, ui::Size box);
    // Shows the picture of `file` fitted into `box` in `view`: at once when it is kept in memory,
    // else the view is left empty and given the picture once it is read from the caches or made
    // off the main thread, so a list shows its rows without waiting for their pictures. A view
    // given another file since (or none: an empty path) keeps that one.
    static void showImageForFile(const std::shared_ptr<ui::ImageView>& view,
                                 const std::filesystem::path& file, ui::Size box);
    // The same for the file `findFile` names, which may have to read a database to know it: it is
    // called on the thumbnails' queue, once per `finding` (a name for what it finds, one file for
    // the container's life), so a row that comes back shows its picture at once.
    static void showImageForFileFoundBy(const std::shared_ptr<ui::ImageView>& view,
                                        const std::string& finding,
                                        std::function<std::filesystem::path()> findFile, ui::Size box);
    // Leaves the pictures asked for and not yet begun unmade and waits for the one being made, so
    // that the app's stop does not wait for the others and nothing is kept after an erase.
    static void abandonPendingWork();
    // A bitmap fitted the same way, not kept.
    static std::shared_ptr<ui::Image> imageForBitmap(const Bitmap& bitmap, ui::Size box);
    // The same for a screen of `screenScale` pixels a point; any thread, so that a large picture
    // can be shrunk away from the screens.
    static std::shared_ptr<ui::Image> imageForBitmap(const Bitmap& bitmap, ui::Size box, double screenScale);
};

} // namespace services
