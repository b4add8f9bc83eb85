/*
 * Turns a view tree into nested JSON nodes, one per view, and turns finished nodes back into
 * indented text. encodeTree works out the origin the root's parent would have, so that encodeNode
 * reproduces the root's window rectangle; encodeNode places every view from its parent's origin
 * plus its center and bounds size. Each view writes its own fields through the encoder while node_
 * and rect_ refer to its node and frame, using the image, color, font and layer helpers for shared
 * shapes. describe prints the nodes with rounded numbers and picture ids reduced to yes or none.
 */
#include "platform/ui/ViewEncoder.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageRegistry.h"
#include "platform/ui/View.h"

#include <cmath>
#include <sstream>

namespace ui {

using foundation::Json;

Json ViewEncoder::encodeTree(const View& root) {
    Rect outer = root.windowRect();
    Point center = root.center();
    Size size = root.bounds().size;
    // Worked: a window rectangle at x 100 with center x 60 and width 40 gives a parent origin of
    // 100 - (60 - 20) = 60, and encodeNode then computes 60 + 60 - 20 = 100 again.
    return encodeNode(root,
                      {outer.x() - (center.x - size.width / 2), outer.y() - (center.y - size.height / 2)});
}

Json ViewEncoder::encodeNode(const View& view, Point parentOrigin) {
    Json node = Json::object();
    Rect bounds = view.bounds();
    Point center = view.center();
    rect_ = {parentOrigin.x + center.x - bounds.width() / 2, parentOrigin.y + center.y - bounds.height() / 2,
             bounds.width(), bounds.height()};
    // Subtracting the bounds origin shifts children by the view's scroll offset: a view at window
    // x 100 whose bounds start at x 30 places its children from x 70.
    Point childOrigin{rect_.x() - bounds.x(), rect_.y() - bounds.y()};
    node_ = &node;
    view.encode(*this);
    // Cleared before the children are encoded, because their recursive calls overwrite node_ and
    // rect_; setType, set, node and currentRect refer to this view only during its own encode
    // call.
    node_ = nullptr;
    if (!view.subviews().empty()) {
        Json children = Json::array();
        for (const auto& child : view.subviews())
            children.push_back(encodeNode(*child, childOrigin));
        node["children"] = std::move(children);
    }
    return node;
}

Json ViewEncoder::image(const std::shared_ptr<const Image>& image) {
    if (!image)
        return nullptr;
    if (images_)
        images_->remember(image);
    return std::to_string(image->id());
}

Json ViewEncoder::color(const Color& c) {
    if (c.patternImage())
        return Json{{"pattern", image(c.patternImage())}};
    return c.css();
}

Json ViewEncoder::font(const Font& f) {
    return Json{{"name", f.name()},
                {"size", f.size()},
                {"weight", fontWeightName(f.weight())},
                {"lineHeight", f.lineHeight()}};
}

void ViewEncoder::encodeLayer(const Layer& layer) {
    Json out = Json::object();
    if (layer.cornerRadius > 0)
        out["cornerRadius"] = layer.cornerRadius;
    if (layer.masksToBounds)
        out["masksToBounds"] = true;
    if (layer.borderWidth > 0) {
        out["borderWidth"] = layer.borderWidth;
        out["borderColor"] = color(layer.borderColor);
    }
    if (layer.shadowOpacity > 0) {
        out["shadowColor"] = color(layer.shadowColor);
        out["shadowOffset"] = Json::array({layer.shadowOffset.width, layer.shadowOffset.height});
        out["shadowOpacity"] = layer.shadowOpacity;
        out["shadowRadius"] = layer.shadowRadius;
    }
    // A layer with every tested field at its default adds no layer key at all.
    if (!out.empty())
        (*node_)["layer"] = std::move(out);
}

namespace {

std::string number(double v) {
    std::ostringstream out;
    // Values are rounded to hundredths, so 12.3456 prints as 12.35; a result that rounds to
    // negative zero, such as -0.004, is written as 0.
    double rounded = std::round(v * 100) / 100;
    out << (rounded == 0 ? 0.0 : rounded);
    return out.str();
}

std::string scalar(const Json& value) {
    if (value.is_number())
        return number(value.get<double>());
    if (value.is_array()) {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i)
            text += (i ? "," : "") + scalar(value[i]);
        return text + "]";
    }
    if (value.is_object()) {
        std::string text = "{";
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            text += (first ? "" : ",") + key + ":" + scalar(member);
            first = false;
        }
        return text + "}";
    }
    return value.dump();
}

void describeNode(const Json& node, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += node.value("type", "view");
    if (node.contains("frame"))
        out += " " + scalar(node["frame"]);
    for (const auto& [key, value] : node.items()) {
        if (key == "type" || key == "frame" || key == "id" || key == "children")
            continue;
        // Picture ids differ from run to run; the text only says whether there is one.
        if (key.find("mage") != std::string::npos)
            out += " " + key + (value.is_null() ? "=none" : "=yes");
        else
            out += " " + key + "=" + scalar(value);
    }
    out += "\n";
    if (node.contains("children"))
        for (const auto& child : node["children"])
            describeNode(child, depth + 1, out);
}

} // namespace

std::string ViewEncoder::describe(const Json& node) {
    std::string out;
    describeNode(node, 0, out);
    return out;
}

} // namespace ui
