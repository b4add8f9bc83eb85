/*
 * Encodes an image view for the page. The view's frame starts at the picture's size, and it takes
 * no touches. The highlighted image is shown only when highlighting is on and such an image is
 * set; otherwise the plain one is shown.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/ViewEncoder.h"

namespace ui {

ImageView::ImageView(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView(Rect{{0, 0}, image ? image->size() : Size{}}) {
    image_ = std::move(image);
}

Size ImageView::sizeThatFits(Size size) const {
    return image_ ? image_->size() : size;
}

void ImageView::encode(ViewEncoder& e) const {
    View::encode(e);
    // Indexed by the content mode's integer value, so entries must stay in the enum's order.
    static const char* modes[] = {"scaleToFill", "aspectFit",  "aspectFill", "scaleToFill", "center",
                                  "top",         "bottom",     "left",       "right",       "topLeft",
                                  "topRight",    "bottomLeft", "bottomRight"};
    e.setType("imageView");
    auto shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    e.set("image", e.image(shown));
    e.set("contentMode", modes[static_cast<int>(contentMode())]);
}

} // namespace ui
