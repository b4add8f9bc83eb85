#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Rect.h"

#include <memory>
#include <string>

namespace ui {

class Image;
class ImageRegistry;
class View;

// Walks a view tree and turns each view's visible state into a JSON node (the device page's
// drawing instructions). Frames are in window points before transforms; pictures are referred to
// by id and remembered in the registry, if one is given. Main thread, one walk at a time.
class ViewEncoder {
  public:
    explicit ViewEncoder(ImageRegistry* images = nullptr) : images_(images) {}

    foundation::Json encodeTree(const View& root);

    // For `View::encode` implementations: the node being written and helpers for shared kinds.
    void setType(const char* type) { (*node_)["type"] = type; }
    void set(const char* key, foundation::Json value) { (*node_)[key] = std::move(value); }
    foundation::Json& node() { return *node_; }
    Rect currentRect() const { return rect_; }
    // The picture's id as text, or null for no picture.
    foundation::Json image(const std::shared_ptr<const Image>& image);
    foundation::Json color(const Color& color);
    static foundation::Json font(const Font& font);
    void encodeLayer(const Layer& layer);

    // One line per view, indented by depth, fields in a fixed order and without ids: the form the
    // headless tests compare.
    static std::string describe(const foundation::Json& node);

  private:
    foundation::Json encodeNode(const View& view, Point parentOrigin);

    ImageRegistry* images_;
    foundation::Json* node_ = nullptr;
    Rect rect_;
};

} // namespace ui
