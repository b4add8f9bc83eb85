#pragma once

#include "platform/ui/Button.h"

#include <cstddef>
#include <functional>
#include <string>

namespace ui {

// A button that opens the device's file chooser (and, where the device page's browser offers
// one, its camera). The page uploads the chosen file's bytes, which reach `onFileChosen` on the
// main thread; files past `maximumFileBytes` are refused at the edge. The button does nothing on
// a tap in code: only the page's chooser delivers files. Main thread only.
class FileChooserButton : public Button {
  public:
    // Uploads are refused past this size before they reach the app.
    static constexpr std::size_t maximumFileBytes = 12u << 20;

    enum class Capture { None, Camera };

    explicit FileChooserButton(Rect frame = {}, ButtonType type = ButtonType::System);

    // The kinds of file the chooser offers, as a MIME pattern ("image/*").
    const std::string& accept() const { return accept_; }
    void setAccept(std::string accept) { accept_ = std::move(accept); }
    Capture capture() const { return capture_; }
    void setCapture(Capture capture) { capture_ = capture; }

    // A file arrived from the chooser; "" when it was taken, else why not.
    std::string receiveFile(std::string bytes);

    std::function<void(std::string bytes)> onFileChosen;

    void encode(ViewEncoder& encoder) const override;

  private:
    std::string accept_ = "image/*";
    Capture capture_ = Capture::None;
};

} // namespace ui
