/*
 * Feeds a reading's conversation to a bubble chat table: makeChatTable builds the table and a
 * ReadingBubbles source that holds the reading strongly and the table weakly. Each row becomes a
 * text bubble or a picture bubble, the client's on one side and the reader's on the other. A
 * picture view shows a placeholder until the image loader delivers. The picture is then kept in
 * originalImages, and the view is resized to the picture's aspect ratio. An optional tap handler
 * is attached, and the row is reloaded.
 */
#include "readings/ReadingBubbles.h"

#include "platform/services/ImageLoader.h"
#include "platform/ui/GestureRecognizer.h"
#include "readings/ReadingPictureURL.h"
#include "readings/TarotReading.h"

ReadingBubbles::ReadingBubbles(std::shared_ptr<TarotReading> reading, std::weak_ptr<UIBubbleTableView> table)
    : reading(std::move(reading)), table(std::move(table)) {}

std::pair<std::shared_ptr<UIBubbleTableView>, std::shared_ptr<ReadingBubbles>>
ReadingBubbles::makeChatTable(std::shared_ptr<TarotReading> reading, ui::Rect frame) {
    auto table = UIBubbleTableView::make(frame);
    table->setName("bubbleTable");
    auto bubbles = std::make_shared<ReadingBubbles>(std::move(reading), table);
    table->setBubbleDataSource(bubbles);
    table->snapInterval = 0;
    table->showAvatars = true;
    table->typingBubble = TypingNobody;
    return {table, bubbles};
}

std::size_t ReadingBubbles::rowsForBubbleTable(UIBubbleTableView&) {
    return reading->constructConversation();
}

std::shared_ptr<NSBubbleData> ReadingBubbles::bubbleTableViewDataForRow(UIBubbleTableView&, std::size_t row) {
    // Every bubble carries the reading's start time, or a default Date when there is none. Times
    // of single messages are not used.
    const foundation::Date date = reading->started.value_or(foundation::Date());
    const BubbleSide side = reading->isClientTalkingForRow(row) ? BubbleSideMine : BubbleSideSomeone;
    std::shared_ptr<NSBubbleData> bubble;
    if (reading->isContentTextForRow(row)) {
        bubble = textWidth ? NSBubbleData::dataWithText(reading->messageForRow(row), date, side, *textWidth)
                           : NSBubbleData::dataWithText(reading->messageForRow(row), date, side);
    } else {
        bubble = NSBubbleData::dataWithView(createReadingImageViewForRow(row), date, side, {});
    }
    if (side == BubbleSideMine) {
        bubble->avatar = ui::Image::named("Client-avatar.png");
        return bubble;
    }
    bubble->avatar = ui::Image::named("Reader-avatar.png");
    // With readerPhotoNeedsName set, the reader's photo is used only once the reading names the
    // reader. Either way the URL must pass isFetchable, or the bundled reader avatar stays.
    const bool named = !readerPhotoNeedsName || !reading->readerName.empty();
    if (named && ReadingPictureURL::isFetchable(reading->readerPhoto)) {
        bubble->avatarURL = reading->readerPhoto;
    }
    return bubble;
}

std::shared_ptr<ui::ImageView> ReadingBubbles::createReadingImageViewForRow(std::size_t row) {
    auto pictureView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, pictureSide, pictureSide});
    pictureView->setName("readingPicture");
    pictureView->setContentMode(ui::ContentMode::ScaleAspectFit);
    const auto placeholder = ui::Image::named("missingAvatar.png");
    const std::string url = reading->messageForRow(row);
    if (!ReadingPictureURL::isFetchable(url)) {
        pictureView->setImage(placeholder);
        return pictureView;
    }
    // The callback holds this source and the view weakly, so a source or view that has gone away
    // drops the picture. A null picture is ignored too.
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
    // The tag is set before the push, so it equals the new element's index; e.g. the third picture
    // stored gets tag 2.
    pictureView.setTag(static_cast<int>(originalImages.size()));
    originalImages.push_back(picture);
    const ui::Size size = picture->size();
    // Keeps the aspect ratio at width pictureSide: a 400×300 picture with pictureSide 200 becomes
    // 200×150. A zero width falls back to a square.
    const double height = size.width > 0 ? pictureSide * size.height / size.width : pictureSide;
    pictureView.setFrame({pictureView.frame().x(), pictureView.frame().y(), pictureSide, height});
    // Tapping is enabled only if onPictureTapped is set when the picture arrives; setting it later
    // adds nothing to pictures already shown.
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
    if (const auto shownTable = table.lock()) {
        shownTable->reloadBubbleRow(row);
    }
}

void ReadingBubbles::handleSingleTap(const ui::View& pictureView) {
    const auto index = static_cast<std::size_t>(pictureView.tag());
    // Negative tags, tags past the stored pictures and a cleared onPictureTapped all make the tap
    // do nothing.
    if (pictureView.tag() >= 0 && index < originalImages.size() && onPictureTapped) {
        onPictureTapped(originalImages[index]);
    }
}
