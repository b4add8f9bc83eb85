#include "shop/editor/DeckEditHomeTableViewController.h"

#include "app/MorvaneUtilities.h"
#include "app/OpenEditors.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/TarotTableCloth.h"
#include "decks/UserDecks.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "decks/browser/DeckDetailViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/DropboxSession.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "service/UserAccount.h"
#include "shop/editor/DeckCardBacksEditTableViewController.h"
#include "shop/editor/DeckCoverEditorViewController.h"
#include "shop/editor/DeckEditorScreens.h"
#include "shop/editor/DeckEditorStoryboard.h"
#include "shop/editor/DeckSuiteEditTableViewController.h"
#include "shop/editor/DeckTableClothsEditTableViewController.h"

#include <algorithm>
#include <filesystem>

using DeckEditorScreens::tell;

namespace {

// The names as typed, for the field that edits them: split again at every ",", they come back.
std::string typedArtists(const TarotDeck& deck) {
    std::string text;
    // Joined with a bare comma so splitArtists gives back the same list: {"A", " B"} becomes "A,
    // B", which splits into "A" and " B".
    for (std::size_t index = 0; index < deck.artists.size(); ++index) {
        text += (index ? "," : "") + deck.artists[index];
    }
    return text;
}

// The names as a person reads them in the row: ", " between them, whatever blanks were typed.
std::string shownArtists(const TarotDeck& deck) {
    std::string text;
    for (const std::string& name : deck.artists) {
        const std::string trimmed = MorvaneUtilities::trimmedBlanks(name);
        // Names that are blank after trimming are left out, so {" A ", "", "B"} shows as "A, B".
        if (!trimmed.empty()) {
            text += (text.empty() ? "" : ", ") + trimmed;
        }
    }
    return text;
}

// Every "," starts a new name; blanks stay as typed.
std::vector<std::string> splitArtists(const std::string& text) {
    // Starts with one empty name, so text without a comma is one name and empty text is one empty
    // name; "A,,B" gives "A", "" and "B".
    std::vector<std::string> names{""};
    for (char c : text) {
        if (c == ',') {
            names.emplace_back();
        } else {
            names.back() += c;
        }
    }
    return names;
}

// The deck's files to hand in: everything below its folder but the database, by path.
std::vector<std::filesystem::path> deckPictures(const TarotDeck& deck) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // Any error, from the iterator or from checking an entry, ends the walk, and the files found
    // so far are returned.
    for (std::filesystem::recursive_directory_iterator it(deck.directory, error), end; !error && it != end;
         it.increment(error)) {
        // is_regular_file follows links, so the is_symlink check is what keeps linked files out.
        if (it->is_regular_file(error) && !it->is_symlink(error) &&
            it->path().filename() != "tarotdeck.sqlite") {
            files.push_back(it->path());
        }
    }
    // Sorted by path so the attachments go out in a stable order.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

void DeckEditHomeTableViewController::viewDidLoad() {
    // A save request from the app stores a typed name just as ending the edit would.
    appLeaving = OpenEditors::onSaveRequest(*this, &DeckEditHomeTableViewController::nameEditingCompleted);
    foundation::Analytics::shared().screen("Deck Edit: " +
                                           (userDeck ? userDeck->name : std::string("[New]")));
    // This shared pointer makes the screen the table's data source and delegate and the name
    // field's delegate.
    auto self = std::dynamic_pointer_cast<DeckEditHomeTableViewController>(shared_from_this());
    tableView = DeckEditorScreens::addTable(view(), self, self, "deckEditTable");
    deckNameBox = DeckEditorScreens::nameField("deckNameBox");
    deckNameBox->setPlaceholder("Name of the new deck");
    deckNameBox->setDelegate(self);
    std::weak_ptr<DeckEditHomeTableViewController> weak = self;
    // Built once and kept, so showRightButton can put the same Populate button back.
    prePopulatorButton = std::make_shared<ui::BarButtonItem>("Populate", ui::BarButtonItemStyle::Plain,
                                                             [weak](ui::BarButtonItem&) {
                                                                 if (auto screen = weak.lock()) {
                                                                     screen->prePopulatorSelected();
                                                                 }
                                                             });
    navigationItem()->setRightBarButtonItem(prePopulatorButton);
    if (userDeck) {
        setTitle(userDeck->name);
        deckNameBox->setText(userDeck->name);
    } else {
        setTitle("New Deck");
    }
    // Only the cover segue sets this, and a cover edit notification clears it.
    editingDeckCover = false;
}

unsigned DeckEditHomeTableViewController::supportedInterfaceOrientations() const {
    return DeckBrowserScreens::fixedOrientations();
}

// The iPad deck pane's suite buttons and cover edits reach this screen while it shows a deck.
void DeckEditHomeTableViewController::observeDeckPane() {
    // Weak, so the notification handlers do not keep the screen alive.
    std::weak_ptr<DeckEditHomeTableViewController> weak =
        std::dynamic_pointer_cast<DeckEditHomeTableViewController>(shared_from_this());
    auto& centre = foundation::NotificationCenter::defaultCenter();
    suiteRequests = centre.addObserver("SuiteDetailRequested", [weak](const foundation::Notification& note) {
        // The notification's object must hold a TarotSuite; any other object is ignored.
        const auto* suite = std::any_cast<TarotSuite>(&note.object);
        if (auto screen = weak.lock(); screen && suite) {
            screen->userSelectedSuite(*suite);
        }
    });
    coverEdits = centre.addObserver(DeckCoverEditorViewController::deckCoverEditComplete,
                                    [weak](const foundation::Notification&) {
                                        if (auto screen = weak.lock()) {
                                            screen->deckCoverEditComplete();
                                        }
                                    });
}

void DeckEditHomeTableViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    tableView->reloadData();
    // A deck not yet made has no pane, observers or right button; the keyboard comes up for its
    // name.
    if (!userDeck) {
        deckNameBox->becomeFirstResponder();
        return;
    }
    // Observers are added here and reset when the screen disappears, so only the visible screen
    // reacts.
    if (DeckBrowserScreens::isPad()) {
        showDeckPane();
        observeDeckPane();
    }
    showRightButton();
}

void DeckEditHomeTableViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Resigning ends editing, so a typed name is stored before the screen goes.
    deckNameBox->resignFirstResponder();
    suiteRequests.reset();
    coverEdits.reset();
}

void DeckEditHomeTableViewController::showRightButton() {
    // Populate stays while fewer than 78 cards exist. At 78 the button is removed, and the publish
    // button is added only for accounts in the group checked below.
    if (UserDecks::numberOfCardsCreatedForDeck(*userDeck) < 78) {
        navigationItem()->setRightBarButtonItem(prePopulatorButton);
        return;
    }
    navigationItem()->setRightBarButtonItem(nullptr);
    if (!UserAccount::isUserInGroup("13")) {
        return;
    }
    std::weak_ptr<DeckEditHomeTableViewController> weak =
        std::dynamic_pointer_cast<DeckEditHomeTableViewController>(shared_from_this());
    navigationItem()->setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Action, [weak](ui::BarButtonItem&) {
            if (auto screen = weak.lock()) {
                screen->uploadButton();
            }
        }));
}

void DeckEditHomeTableViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    // editorIn gives the editor the segue leads to; the type checks below are tried in order and
    // the first match is set up.
    auto destination = DeckEditorStoryboard::editorIn(segue.destinationViewController());
    if (auto suiteEditor = std::dynamic_pointer_cast<DeckSuiteEditTableViewController>(destination)) {
        suiteEditor->setUserDeck(userDeck);
        // The suite arrives as the sender from userSelectedSuite; without one, the suite editor
        // gets only the deck.
        if (const auto* suite = std::any_cast<TarotSuite>(&sender)) {
            suiteEditor->setSuite(*suite);
        }
    } else if (auto pane = std::dynamic_pointer_cast<DeckDetailViewController>(destination)) {
        pane->setDeck(userDeck);
    } else if (auto backs = std::dynamic_pointer_cast<DeckCardBacksEditTableViewController>(destination)) {
        backs->setUserDeck(userDeck);
    } else if (auto cloths = std::dynamic_pointer_cast<DeckTableClothsEditTableViewController>(destination)) {
        cloths->setUserDeck(userDeck);
    } else if (auto cover = std::dynamic_pointer_cast<DeckCoverEditorViewController>(destination)) {
        cover->setUserDeck(userDeck);
        // Stops showDeckPane from replacing the pane while the cover is being edited;
        // deckCoverEditComplete clears it.
        editingDeckCover = true;
    }
}

// Naming.

void DeckEditHomeTableViewController::textFieldDidEndEditing(ui::TextField&) {
    nameEditingCompleted();
}

bool DeckEditHomeTableViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return false;
}

void DeckEditHomeTableViewController::nameEditingCompleted() {
    const std::string name = deckNameBox->text();
    // An unchanged name, or an empty one when no deck exists yet, is ignored.
    if (userDeck && name == userDeck->name) {
        return;
    }
    if (!userDeck && name.empty()) {
        return;
    }
    auto& decks = TarotDecks::getInstance();
    // The name must not be used by any deck TarotDecks knows. The field keeps the typed text and
    // takes the keyboard again.
    if (decks.getDeckWithName(name)) {
        tell("Duplicate Name",
             "A Tarot Deck, with the name you have entered, already exists. Please enter a unique name.");
        deckNameBox->becomeFirstResponder();
        return;
    }
    if (userDeck) {
        // The deck and title take the new name only if it was stored; otherwise the field shows
        // the old name again.
        if (UserDecks::changeDeckName(name, *userDeck)) {
            userDeck->name = name;
            setTitle(name);
        } else {
            deckNameBox->setText(userDeck->name);
        }
        return;
    }
    // A new deck is a folder from createUserTarotDeck, then installed; if either step fails,
    // userDeck stays empty.
    auto directory = UserDecks::createUserTarotDeck(name);
    auto deck = directory ? decks.installUserDeck(*directory) : nullptr;
    if (!deck) {
        tell("Deck Not Created", "The new deck could not be made. Please try again.");
        return;
    }
    userDeck = deck;
    setTitle(userDeck->name);
    // The reload fills the rows that read from the deck, now that one exists.
    tableView->reloadData();
    showRightButton();
    if (DeckBrowserScreens::isPad()) {
        // On iPad a new deck opens its pane and starts observing at once, as viewWillAppear does
        // for an existing deck.
        performSegue(toDeckPane, userDeck);
        observeDeckPane();
    }
}

// The table.

std::size_t DeckEditHomeTableViewController::numberOfRowsInSection(ui::TableView&, std::size_t section) {
    // Row counts for the four sections headed below: 1 name row, 5 suite rows, 3 adornment rows
    // and 2 detail rows; any other section is empty.
    static constexpr std::size_t rows[] = {1, 5, 3, 2};
    return section < 4 ? rows[section] : 0;
}

std::string DeckEditHomeTableViewController::titleForHeaderInSection(ui::TableView&, std::size_t section) {
    static constexpr const char* headers[] = {"Deck Name", "Cards", "Adornments (Optional)", "Details"};
    return section < 4 ? headers[section] : "";
}

std::shared_ptr<ui::TableViewCell>
DeckEditHomeTableViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.section == DeckName) {
        return DeckEditorScreens::fieldCell(table, indexPath, deckNameBox);
    }
    if (indexPath.section == Details) {
        auto cell = DeckEditorScreens::cellAt(table, indexPath, ui::TableViewCellStyle::Value2);
        cell->textLabel()->setText(indexPath.row == 0 ? "Copyright" : "Artist(s)");
        cell->detailTextLabel()->setText(indexPath.row == 0 ? userDeck->copyright : shownArtists(*userDeck));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        return cell;
    }
    auto cell = DeckEditorScreens::cellAt(table, indexPath);
    if (indexPath.section == Adornments) {
        adornmentCell(*cell, indexPath.row);
        return cell;
    }
    // Suite rows past the deck's suites stay blank. The suite ID in the tag is how a tap finds the
    // suite again.
    if (indexPath.row < userDeck->suites.size()) {
        const TarotSuite& suite = userDeck->suites[indexPath.row];
        DeckEditorScreens::leadOn(*cell, suite.name, true);
        cell->setTag(static_cast<int>(suite.suiteID));
        cell->imageView()->setImage(DeckBrowserScreens::pictureAt(userDeck->existingPicturePath(suite.banner),
                                                                  "minicardplaceholder.png"));
    }
    return cell;
}

void DeckEditHomeTableViewController::adornmentCell(ui::TableViewCell& cell, std::size_t row) const {
    static constexpr const char* titles[] = {"Card Backs", "Table Cloths", "Deck Cover"};
    DeckEditorScreens::leadOn(cell, titles[row], true);
    std::shared_ptr<ui::Image> picture;
    // Row 0 shows the first card back or verso.png when there are none; row 1 an icon from the
    // first table cloth, or no image; row 2 the cover.
    if (row == 0) {
        picture = DeckBrowserScreens::pictureAt(
            userDeck->cardBacks.empty() ? std::filesystem::path{}
                                        : userDeck->picturePath(userDeck->cardBacks.front().filename),
            "verso.png");
    } else if (row == 1) {
        picture = userDeck->tablecloths.empty()
                      ? nullptr
                      : TarotTableCloth::createTableCellIconForCloth(userDeck->tablecloths.front());
    } else {
        picture = DeckBrowserScreens::pictureAt(userDeck->existingPicturePath(userDeck->cover),
                                                "minicardplaceholder.png");
    }
    cell.imageView()->setImage(picture);
}

void DeckEditHomeTableViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // With no deck yet, as before a new deck is named, no row leads anywhere.
    if (!userDeck) {
        return;
    }
    if (indexPath.section == Cards) {
        auto cell = table.cellForRowAtIndexPath(indexPath);
        // The suite is found by the ID kept in the cell's tag, not by row index.
        const TarotSuite* suite =
            cell ? userDeck->getSuiteWithID(static_cast<unsigned>(cell->tag())) : nullptr;
        if (suite) {
            userSelectedSuite(*suite);
        }
    } else if (indexPath.section == Adornments) {
        // Adornment rows map by position to the card backs, table cloths and cover segues.
        static constexpr const char* segues[] = {toCardBacks, toTableCloths, toDeckCover};
        performSegue(segues[indexPath.row]);
    } else if (indexPath.section == Details && indexPath.row == 0) {
        askForDetail("Copyright", "Enter copyright name or leave blank", userDeck->copyright,
                     &DeckEditHomeTableViewController::storeCopyright);
    } else if (indexPath.section == Details) {
        askForDetail(
            "Artist(s)",
            "Enter Artist(s) name or leave blank. If more than one artist separate names with a comma "
            "e.g. 'J.R Ostrell,M.K Dunlay'",
            typedArtists(*userDeck), &DeckEditHomeTableViewController::storeArtists);
    }
}

void DeckEditHomeTableViewController::userSelectedSuite(const TarotSuite& suite) {
    performSegue(toSuite, suite);
}

void DeckEditHomeTableViewController::deckCoverEditComplete() {
    editingDeckCover = false;
    tableView->reloadData();
}

// Details.

void DeckEditHomeTableViewController::askForDetail(
    const std::string& title, const std::string& message, const std::string& current,
    void (DeckEditHomeTableViewController::*store)(const std::string&)) {
    // Shared by both detail rows; store is the member that writes the entered text.
    auto alert = std::make_shared<ui::AlertController>(title, message, ui::AlertControllerStyle::Alert);
    alert->addTextField([current](ui::TextField& field) {
        field.setName("detailField");
        field.setText(current);
    });
    std::weak_ptr<DeckEditHomeTableViewController> weak =
        std::dynamic_pointer_cast<DeckEditHomeTableViewController>(shared_from_this());
    // Weak references keep the action from holding the alert or the screen alive.
    std::weak_ptr<ui::AlertController> weakAlert = alert;
    alert->addAction({"OK", ui::AlertActionStyle::Default, [weak, weakAlert, store] {
                          auto screen = weak.lock();
                          auto shown = weakAlert.lock();
                          // The first text field's text goes to store only while both the screen
                          // and the alert still exist.
                          if (screen && shown && !shown->textFields().empty()) {
                              ((*screen).*store)(shown->textFields().front()->text());
                          }
                      }});
    // Cancel has no handler, so the detail is left as it was.
    alert->addAction({"Cancel", ui::AlertActionStyle::Default, {}});
    presentViewController(alert, true);
}

void DeckEditHomeTableViewController::storeCopyright(const std::string& text) {
    if (UserDecks::changeCopyright(text, *userDeck)) {
        userDeck->copyright = text;
    }
    tableView->reloadData();
}

void DeckEditHomeTableViewController::storeArtists(const std::string& text) {
    if (UserDecks::changeArtists(text, *userDeck)) {
        // Stored text is split at every comma as typed, so typedArtists gives back the same text
        // for the next edit.
        userDeck->artists = splitArtists(text);
    }
    tableView->reloadData();
}

// Pre-populating and publishing.

void DeckEditHomeTableViewController::prePopulatorSelected() {
    if (!userDeck) {
        return;
    }
    auto self = std::dynamic_pointer_cast<DeckEditHomeTableViewController>(shared_from_this());
    auto alert =
        std::make_shared<ui::AlertView>("Populate Deck",
                                        "Do you want to use the cards from the App's default deck to fill in "
                                        "the missing cards in this deck and "
                                        "complete it? You can replace any of them later if you wish.",
                                        self, "Cancel", std::vector<std::string>{"OK"});
    // The tag tells alertViewDidDismissWithButtonIndex which alert was answered.
    alert->setTag(PopulateTag);
    alert->show();
}

void DeckEditHomeTableViewController::uploadButton() {
    auto self = std::dynamic_pointer_cast<DeckEditHomeTableViewController>(shared_from_this());
    auto alert = std::make_shared<ui::AlertView>(
        "Publish your Deck",
        "You will need a DropBox account before using this utility. Dropbox only accepts image files. Your "
        "deck "
        "setup data needs to be emailed separately to the Publisher.",
        self, "Cancel", std::vector<std::string>{"Upload Art to DropBox", "Email Deck Data"});
    alert->setTag(PublishTag);
    alert->show();
}

void DeckEditHomeTableViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert,
                                                                         long buttonIndex) {
    if (alert.tag() == PublishTag) {
        // Button 0 is Cancel in both alerts; when publishing, 1 uploads to Dropbox and 2 sends the
        // mail.
        if (buttonIndex == 1) {
            initiateUploadToDropBox();
        } else if (buttonIndex == 2) {
            emailDeckSQLiteDBToMorvane();
        }
        return;
    }
    if (alert.tag() != PopulateTag || buttonIndex != 1 || !userDeck) {
        return;
    }
    // Fills the deck's missing cards and reports how many were added. The deck is then marked
    // updated and the Populate button removed.
    unsigned added = UserDecks::prepopulateUserDeck(userDeck);
    TarotDecks::getInstance().userDeckUpdated(userDeck);
    navigationItem()->setRightBarButtonItem(nullptr);
    tell("Deck Completed", std::to_string(added) + " card images were added to this deck");
    tableView->reloadData();
    // The pane shows the deck with the pictures it now has, here and once back at the list.
    if (DeckBrowserScreens::isPad()) {
        showDeckPane();
    }
}

void DeckEditHomeTableViewController::showDeckPane() {
    // While the cover editor is open, the pane is left to it.
    if (!editingDeckCover) {
        performSegue(toDeckPane, userDeck);
    }
}

void DeckEditHomeTableViewController::initiateUploadToDropBox() {
    auto session = services::DropboxSession::shared();
    // With no session, or one not linked, linking starts if a session exists and the user is shown
    // the message.
    if (!session || !session->isLinked()) {
        if (session) {
            session->link();
        }
        tell("DropBox", std::string(services::DropboxSession::cannotLinkMessage));
    }
}

void DeckEditHomeTableViewController::emailDeckSQLiteDBToMorvane() {
    auto database =
        foundation::FileManager::readFile(std::filesystem::path(userDeck->directory) / "tarotdeck.sqlite");
    if (!database) {
        tell("Email Deck Data", "The deck's data could not be read.");
        return;
    }
    auto mail = std::make_shared<services::MailComposeViewController>();
    mail->setSubject("Tarot Deck: " + userDeck->name);
    mail->setToRecipients({publisherAddress});
    mail->setMessageBody("Deck DB for user account: " +
                         UserAccount::getMorvaneUserAccountEmailAddr().value_or(""));
    mail->addAttachmentData(std::move(*database), "application/x-sqlite3", "tarotdeck.sqlite");
    // Dropbox cannot take the pictures here, so they travel with the mail.
    for (const auto& file : deckPictures(*userDeck)) {
        if (auto bytes = foundation::FileManager::readFile(file)) {
            std::string extension = file.extension().string();
            // Any extension other than .png is sent as image/jpeg.
            mail->addAttachmentData(std::move(*bytes), extension == ".png" ? "image/png" : "image/jpeg",
                                    file.filename().string());
        }
    }
    // The composer is dismissed whatever the result.
    mail->onFinish = [](services::MailComposeViewController& composer, services::MailComposeResult) {
        composer.dismissViewController(false);
    };
    presentViewController(mail, true);
}
