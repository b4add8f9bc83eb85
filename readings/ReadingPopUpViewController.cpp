/*
 * Shows a reading's title and reader name above a Close button that dismisses this controller.
 */
#include "readings/ReadingPopUpViewController.h"

#include "readings/TarotReading.h"

ReadingPopUpViewController::ReadingPopUpViewController() {
    setTitle("Reading");
}

void ReadingPopUpViewController::viewDidLoad() {
    const auto root = view();
    root->setName("readingPopUp");
    // The frame is computed once from the bounds at load time: 20 points in from each side, 44
    // tall, ending 20 points above the bottom.
    closeButton = ui::Button::make(ui::ButtonType::System,
                                   {20, root->bounds().height() - 64, root->bounds().width() - 40, 44});
    closeButton->setName("closeReading");
    closeButton->setTitle("Close");
    closeButton->addAction(ui::ControlEvent::TouchUpInside,
                           [this](ui::Control&) { dismissViewController(true); });
    root->addSubview(closeButton);
    // The reading must be set before the view loads; a reading set later gets no label.
    if (reading) {
        readingLabel = std::make_shared<ui::Label>(ui::Rect{20, 80, root->bounds().width() - 40, 60},
                                                   reading->title + "\n" + reading->readerName);
        readingLabel->setName("readingTitle");
        // Zero lines lets the label wrap, so it shows both the title line and the reader line.
        readingLabel->setNumberOfLines(0);
        root->addSubview(readingLabel);
    }
}
