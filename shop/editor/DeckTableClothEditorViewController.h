#pragma once

#include "decks/TarotTableCloth.h"
#include "platform/services/Bitmap.h"
#include "platform/ui/Color.h"
#include "shop/editor/ColorPickerDelegate.h"
#include "shop/editor/DeckPictureEditorViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TarotDeck;
namespace ui {
class Button;
class Image;
class ImageView;
class PopoverController;
} // namespace ui

// The table cloth editor: makes a new cloth from a colour or a tiled picture, then a font colour,
// then a name no other cloth of the deck has (nor one that gives the same picture file, nor an
// empty one), or changes the colours of an existing cloth; a card of the deck lies over the cloth
// as a sample. Main thread only.
class DeckTableClothEditorViewController : public DeckPictureEditorViewController,
                                           public ColorPickerDelegate {
  public:
    static constexpr const char* userAddedNewCloth = "userAddedNewCloth";

    // `clothStatus`: where the making of a cloth stands.
    enum ClothStatus : unsigned {
        Start = 0,
        ChoosingColour = 1,
        ChoosingPicture = 2,
        ChoosingFont = 3,
        Naming = 4
    };
    enum AlertTag : int { SourceTag = 1, FontTag = 2, NameTag = 3 };

    std::shared_ptr<TarotDeck> userDeck;
    std::optional<TarotTableCloth> cloth;
    std::shared_ptr<ui::Button> fontButton;
    std::shared_ptr<ui::ImageView> sampleCard;
    unsigned clothStatus = Start;
    std::vector<std::string> cardsList;
    std::size_t cardsIndex = 0;
    std::optional<ui::Color> userClothColour;
    // The cloth's picture, as the PNG it is kept in.
    std::shared_ptr<ui::Image> userClothImage;
    std::optional<ui::Color> userFontColour;
    std::shared_ptr<ui::PopoverController> popoverVC;

    void setUserDeck(std::shared_ptr<TarotDeck> deck) { userDeck = std::move(deck); }
    void setCloth(std::optional<TarotTableCloth> shown) { cloth = std::move(shown); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    void editButtonPressed();
    void fontButtonPressed();
    void handleSingleTap();
    void promptForFontColour();
    void nameTheNewCloth();
    void launchColourPicker(const ui::Color& colour);
    void setSelectedColor(const ui::Color& color) override;
    void newImageReceivedForEvaluation(const services::Bitmap& image);
    // Whether a new cloth may take this name; the reason to ask again when not.
    std::optional<std::string> refusalOfName(const std::string& name) const;

    void saveButtonPressed() override;
    void cancelButtonPressed() override;
    void cropperDoneButtonPressed() override;

  protected:
    void imageSourceCancelled() override;
    void pictureReceived(services::Bitmap image) override;
    void showCroppingButtons() override;
    void setPictureHidden(bool hidden) override;
    void pictureCutOut(std::optional<std::string> png) override;
    void otherAlertDismissed(ui::AlertView& alert, long buttonIndex) override;

  private:
    void showFontAlert(const std::string& message);
    void promptForClothName(const std::string& message);
    void fontChosen(const ui::Color& colour);
    void saveNewCloth(const std::string& name);
    void tileBackground(std::shared_ptr<ui::Image> picture);
    void showSaveButton();
    // Leaves the editor: only a new cloth, and only on iPhone.
    void popNewCloth();
    void announce();
};
