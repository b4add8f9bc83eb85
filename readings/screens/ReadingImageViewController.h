#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// One picture of a reading's conversation, full size, zoomable between half and three times its
// size and kept centred while smaller than the screen; a picture larger than the screen first
// shows whole, and may be zoomed out as far as that. Given its picture and title before it
// loads. Pushed on iPhone; on iPad, where the conversation sits in the narrow master pane, it is
// presented over the whole screen with a Done button. Main thread only.
class ReadingImageViewController final : public ui::ViewController, public ui::ScrollViewDelegate {
  public:
    static constexpr double minimumZoom = 0.5;
    static constexpr double maximumZoom = 3.0;

    // Gives `screen` the segue `identifier` into the viewer, as the device shows it.
    static void addSegue(ui::ViewController& screen, const std::string& identifier);
    // The viewer a segue of addSegue() leads to (`destination` itself or inside its navigation).
    static std::shared_ptr<ReadingImageViewController>
    viewerIn(const std::shared_ptr<ui::ViewController>& destination);

    void setImage(std::shared_ptr<ui::Image> picture) { image = std::move(picture); }
    void setName(std::string title) { name = std::move(title); }

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::ImageView> imageView;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return imageView; }
    void scrollViewDidZoom(ui::ScrollView& scroll) override;

  private:
    std::shared_ptr<ui::Image> image;
    bool fitted = false;
    std::string name;
};
