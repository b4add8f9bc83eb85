#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "readings/ReadingConversation.h"
#include "readings/screens/NSBubbleData.h"
#include "readings/screens/UIBubbleTableView.h"
#include "readings/screens/UIBubbleTableViewDataSource.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ClientAssignment;
class TarotReading;

// The bubbles of one reading's conversation, for the client's conversation screen and pop-up and
// the reader's desk: the client on the right with the client's avatar, the reader on the left with
// the reader's photo, and the pictures messages refer to, loaded from the service and kept full
// size for the picture viewer. Every bubble is dated with the reading's start, so the table keeps
// the conversation's order. Main thread only.
class ReadingBubbles final : public UIBubbleTableViewDataSource,
                             public std::enable_shared_from_this<ReadingBubbles> {
  public:
    // What the bubbles show, asked again at every redraw: the rows, the reading's start, and the
    // reader's photo with whether the reading names its reader.
    struct Conversation {
        std::function<std::vector<ConversationRow>()> rows;
        std::function<foundation::Date()> started;
        std::function<std::string()> readerPhoto;
        std::function<bool()> namesReader;
    };

    ReadingBubbles(Conversation conversation, std::weak_ptr<UIBubbleTableView> table);
    ReadingBubbles(const std::shared_ptr<TarotReading>& reading, std::weak_ptr<UIBubbleTableView> table);

    static constexpr double pictureSide = 220;

    // Message bubbles measured in this width; none: the table's standard width.
    std::optional<double> textWidth;
    // A picture's address shows as a message instead of the picture (a finished reading looked
    // back on loads nothing).
    bool picturesAsText = false;
    // The reader's photo shows only when the reading also names its reader.
    bool readerPhotoNeedsName = true;
    // Opens a tapped picture; when empty, pictures take no taps.
    std::function<void(const std::shared_ptr<ui::Image>& picture)> onPictureTapped;
    // Every picture loaded into a bubble, full size, in load order; a picture view's tag is its index.
    std::vector<std::shared_ptr<ui::Image>> originalImages;

    // A chat table fed by these bubbles, with avatars and without the typing row.
    static std::pair<std::shared_ptr<UIBubbleTableView>, std::shared_ptr<ReadingBubbles>>
    makeChatTable(std::shared_ptr<TarotReading> reading, ui::Rect frame);
    // A client reading at the desk: no avatars; every row as the desk draws it.
    static std::pair<std::shared_ptr<UIBubbleTableView>, std::shared_ptr<ReadingBubbles>>
    makeChatTable(const std::shared_ptr<ClientAssignment>& assignment, ui::Rect frame);

    std::size_t rowsForBubbleTable(UIBubbleTableView& table) override;
    std::shared_ptr<NSBubbleData> bubbleTableViewDataForRow(UIBubbleTableView& table,
                                                            std::size_t row) override;
    std::shared_ptr<ui::ImageView> createReadingImageViewForRow(std::size_t row);

  private:
    void pictureArrived(ui::ImageView& pictureView, const std::shared_ptr<ui::Image>& picture,
                        std::size_t row);
    void handleSingleTap(const ui::View& pictureView);

    Conversation conversation;
    // The rows of the last redraw.
    std::vector<ConversationRow> rows;
    std::weak_ptr<UIBubbleTableView> table;
};
