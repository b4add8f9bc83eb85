/*
 * Checks an uploaded file against the button's state and the size limit before handing the bytes
 * to onFileChosen, and adds the accept pattern, camera flag and limit to the encoded button.
 */
#include "platform/ui/FileChooserButton.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/ViewEncoder.h"

namespace ui {

FileChooserButton::FileChooserButton(Rect frame, ButtonType type) : Button(frame, type) {}

std::string FileChooserButton::receiveFile(std::string bytes) {
    UI_ASSERT_MAIN_THREAD();
    // Refuses, in this order, a disabled or hidden button, an empty file and an oversized one.
    if (!isEnabled() || !isVisibleInTree())
        return "the file chooser is not on screen";
    if (bytes.empty())
        return "the chosen file is empty";
    if (bytes.size() > maximumFileBytes)
        return "the chosen file is too large";
    auto keepAlive = shared_from_this();
    if (onFileChosen)
        onFileChosen(std::move(bytes));
    return "";
}

void FileChooserButton::encode(ViewEncoder& e) const {
    Button::encode(e);
    e.set(
        "fileChooser",
        {{"accept", accept_}, {"capture", capture_ == Capture::Camera}, {"maximumBytes", maximumFileBytes}});
}

} // namespace ui
