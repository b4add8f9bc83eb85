/*
 * Feeds a bubble table from a conversation given as four callbacks, so one class serves both a
 * TarotReading and a ClientAssignment. rowsForBubbleTable re-reads and caches the rows, and
 * bubbleTableViewDataForRow builds each bubble from that cache, so a row request must follow a row
 * count. Picture rows get an image view that loads asynchronously. When the picture arrives, its
 * view is resized and the picture is stored in originalImages with its index as the view's tag;
 * the view is made tappable if a handler is set, and its row is reloaded. Load and tap callbacks
 * hold this object only weakly.
 */
#include "readings/screens/ReadingBubbles.h"

#include "platform/services/ImageLoader.h"
#include "platform/ui/GestureRecognizer.h"
#include "readings/ClientAssignment.h"
#include "readings/ReadingPictureURL.h"
#include "readings/TarotReading.h"

ReadingBubbles::ReadingBubbles(Conversation conversation, std::weak_ptr<UIBubbleTableView> table)
    : conversation(std::move(conversation)), table(std::move(table)) {}

ReadingBubbles::ReadingBubbles(const std::shared_ptr<TarotReading>& reading,
                               std::weak_ptr<UIBubbleTableView> table)
    : ReadingBubbles(Conversation{[reading] { return reading->conversationRows(); },
                                  [reading] { return reading->started.value_or(foundation::Date()); },
                                  [reading] { return reading->readerPhoto; },
                                  [reading] { return !reading->readerName.empty(); }},
                     std::move(table)) {}

namespace {

std::pair<std::shared_ptr<UIBubbleTableView>, std::shared_ptr<ReadingBubbles>> chatTable(
    ui::Rect frame, bool avatars,
    const std::function<std::shared_ptr<ReadingBubbles>(std::weak_ptr<UIBubbleTableView>)>& makeBubbles) {
    auto table = UIBubbleTableView::make(frame);
    table->setName("bubbleTable");
    // The data source is made after the table so it can keep a weak pointer back to it for row
    // reloads.
    auto bubbles = makeBubbles(table);
    table->setBubbleDataSource(bubbles);
    table->snapInterval = 0;
    table->showAvatars = avatars;
    table->typingBubble = TypingNobody;
    return {table, bubbles};
}

} // namespace

std::pair<std::shared_ptr<UIBubbleTableView>, std::shared_ptr<ReadingBubbles>>
ReadingBubbles::makeChatTable(std::shared_ptr<TarotReading> reading, ui::Rect frame) {
    // The lambda captures by reference; chatTable calls it before returning.
    return chatTable(frame, true, [&](std::weak_ptr<UIBubbleTableView> table) {
        return std::make_shared<ReadingBubbles>(reading, std::move(table));
    });
}

std::pair<std::shared_ptr<UIBubbleTableView>, std::shared_ptr<ReadingBubbles>>
ReadingBubbles::makeChatTable(const std::shared_ptr<ClientAssignment>& assignment, ui::Rect frame) {
    return chatTable(frame, false, [&](std::weak_ptr<UIBubbleTableView> table) {
        return std::make_shared<ReadingBubbles>(
            Conversation{[assignment] {
                             assignment->constructConversation();
                             return assignment->conversation;
                         },
                         [assignment] { return assignment->started.value_or(foundation::Date()); },
                         [] { return std::string(); }, [] { return false; }},
            std::move(table));
    });
}

std::size_t ReadingBubbles::rowsForBubbleTable(UIBubbleTableView&) {
    // Later row requests index this cached copy, so they see the rows of the last count even if
    // the source has changed since.
    rows = conversation.rows();
    return rows.size();
}

std::shared_ptr<NSBubbleData> ReadingBubbles::bubbleTableViewDataForRow(UIBubbleTableView&, std::size_t row) {
    // A row beyond the cache gives no bubble, for example a request made before any count.
    if (row >= rows.size()) {
        return nullptr;
    }
    const foundation::Date date = conversation.started();
    const BubbleSide side = rows[row].client ? BubbleSideMine : BubbleSideSomeone;
    std::shared_ptr<NSBubbleData> bubble;
    // Text rows, and every row when picturesAsText is set, go through the text path; a picture
    // row's speech is its address.
    if (rows[row].text || picturesAsText) {
        bubble = textWidth ? NSBubbleData::dataWithText(rows[row].speech, date, side, *textWidth)
                           : NSBubbleData::dataWithText(rows[row].speech, date, side);
    } else {
        // Empty insets: the picture view's size comes from pictureSide and, later, from the loaded
        // picture.
        bubble = NSBubbleData::dataWithView(createReadingImageViewForRow(row), date, side, {});
    }
    if (side == BubbleSideMine) {
        bubble->avatar = ui::Image::named("Client-avatar.png");
        return bubble;
    }
    bubble->avatar = ui::Image::named("Reader-avatar.png");
    // With readerPhotoNeedsName off, the photo is used whether or not the reading names its
    // reader.
    const bool named = !readerPhotoNeedsName || conversation.namesReader();
    // An address that is not fetchable leaves avatarURL unset, so the bundled reader avatar stays.
    if (const std::string photo = conversation.readerPhoto();
        named && ReadingPictureURL::isFetchable(photo)) {
        bubble->avatarURL = photo;
    }
    return bubble;
}

std::shared_ptr<ui::ImageView> ReadingBubbles::createReadingImageViewForRow(std::size_t row) {
    auto pictureView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, pictureSide, pictureSide});
    pictureView->setName("readingPicture");
    pictureView->setContentMode(ui::ContentMode::ScaleAspectFit);
    const auto placeholder = ui::Image::named("missingAvatar.png");
    // A row outside the cache is treated as having an empty address.
    const std::string url = row < rows.size() ? rows[row].speech : std::string();
    if (!ReadingPictureURL::isFetchable(url)) {
        pictureView->setImage(placeholder);
        return pictureView;
    }
    // Weak captures mean the callback does nothing if the data source or the view is gone when the
    // load ends; a null picture is ignored as well.
    services::ImageLoader::shared().setImageWithURL(pictureView, url, placeholder,
                                                    [weakSelf = weak_from_this(),
                                                     weakView = std::weak_ptr<ui::ImageView>(pictureView),
                                                     row](const std::shared_ptr<ui::Image>& picture) {
                                                        const auto self = weakSelf.lock();
                                                        const auto shownView = weakView.lock();
                                                        if (self && shownView && picture) {
                                                            self->pictureArrived(*shownView, picture, row);
                                                        }
                                                    });
    return pictureView;
}

void ReadingBubbles::pictureArrived(ui::ImageView& pictureView, const std::shared_ptr<ui::Image>& picture,
                                    std::size_t row) {
    // The tag is the index the picture takes once appended; for example, the third picture to
    // arrive gets tag 2.
    pictureView.setTag(static_cast<int>(originalImages.size()));
    originalImages.push_back(picture);
    const ui::Size size = picture->size();
    // Keeps the aspect at pictureSide wide: an 800×600 picture gives 220×600/800 = 165 high. A
    // zero width falls back to a square.
    const double height = size.width > 0 ? pictureSide * size.height / size.width : pictureSide;
    // Only the size changes; the origin stays where it was.
    pictureView.setFrame({pictureView.frame().x(), pictureView.frame().y(), pictureSide, height});
    // With no handler, no gesture is added.
    if (onPictureTapped) {
        pictureView.setUserInteractionEnabled(true);
        pictureView.addGestureRecognizer(ui::GestureRecognizer::make(
            ui::GestureKind::Tap, [weakSelf = weak_from_this()](ui::GestureRecognizer& tap) {
                const auto self = weakSelf.lock();
                const auto tapped = tap.view();
                if (self && tapped) {
                    self->handleSingleTap(*tapped);
                }
            }));
    }
    // The row is reloaded only while the table still exists.
    if (const auto shownTable = table.lock()) {
        shownTable->reloadBubbleRow(row);
    }
}

void ReadingBubbles::handleSingleTap(const ui::View& pictureView) {
    // A negative tag would wrap to a huge size_t, so the check below tests the sign as well as the
    // bound.
    const auto index = static_cast<std::size_t>(pictureView.tag());
    if (pictureView.tag() >= 0 && index < originalImages.size() && onPictureTapped) {
        onPictureTapped(originalImages[index]);
    }
}
