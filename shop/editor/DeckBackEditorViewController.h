#pragma once

#include "decks/TarotCardBack.h"
#include "platform/services/Bitmap.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shop/editor/DeckPictureEditorViewController.h"

#include <memory>
#include <optional>

class TarotDeck;
namespace ui {
class ImageView;
class TextField;
} // namespace ui

// The card back editor: makes a new back from a cropped picture and a name no other back of the
// deck has (nor one that gives the same picture file), or shows an existing back over each of the
// deck's table cloths in turn. Main thread only.
class DeckBackEditorViewController : public DeckPictureEditorViewController, public ui::TextFieldDelegate {
  public:
    static constexpr const char* userAddedNewBack = "userAddedNewBack";

    std::shared_ptr<TarotDeck> userDeck;
    std::optional<TarotCardBack> back;
    std::shared_ptr<ui::ImageView> backImageView;
    std::shared_ptr<ui::TextField> backNameTextBox;
    // The cropped picture, as the JPEG it is stored as, waiting for its name: it is cut out and
    // encoded on the picture queue after Done, so a large photo holds up no screen.
    std::optional<std::string> backImage;
    std::size_t clothIndex = 0;

    void setUserDeck(std::shared_ptr<TarotDeck> deck) { userDeck = std::move(deck); }
    void setBack(std::optional<TarotCardBack> shown) { back = std::move(shown); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    void refreshButtonPressed();
    void saveNameButtonPressed();
    void backNameEditBegan();
    void backNameEditComplete();
    // A back of the deck already has that name, or a name that gives the same picture file.
    bool isNameTaken(const std::string& name) const;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    void cropperDoneButtonPressed() override;
    void cancelButtonPressed() override;

  protected:
    void showCroppingButtons() override;
    void setPictureHidden(bool hidden) override;
    void pictureCutOut(std::optional<std::string> jpeg) override;

  private:
    void refuseName();
    bool promptOnAppearance = false;
};
