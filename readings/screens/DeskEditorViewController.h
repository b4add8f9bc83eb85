#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class ClientAssignment;
namespace ui {
class TextView;
} // namespace ui

// What the reader's four text editors share: one text view over the whole editor (1024 x 320 in the
// iPad pop-over), the iPhone bar buttons (Cancel on the left, Save or Send on the right) and
// leaving. Each editor says what it starts with and what Save or Send does. Main thread only.
class DeskEditorViewController : public ui::ViewController {
  public:
    std::shared_ptr<ClientAssignment> assignment;
    std::shared_ptr<ui::TextView> textInputWindow;

    // The editor of the reader's draft for the reading's status: the interpretation while it is new
    // or started, the reply once the client answered it; none in other statuses. Given the reading.
    static std::shared_ptr<DeskEditorViewController>
    editorForStatus(const std::shared_ptr<ClientAssignment>& assignment);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // In the iPad pop-over the interpretation and reply are kept whenever the editor goes away, and
    // when the app does; on iPhone the editor stops following the keyboard.
    void viewWillDisappear(bool animated) override;
    // iPhone: the text ends where the keyboard begins.
    void keyboardWasShown(const ui::Keyboard::Frames& keyboard);

    // Stores the text as the draft (interpretation and reply editors only).
    virtual void performSaveIfNecessary() {}
    // Hands the text to the reading screen to send (question and rejection editors only).
    virtual void sendButton() {}
    void saveButton();
    void cancelButton();
    std::string text() const;

  protected:
    enum class Action { Save, Send };

    virtual std::string initialText() const = 0;
    virtual Action rightAction() const = 0;
    void pop();
    // Send: the text goes to the reading screen as the reading's outgoing message, named by
    // `notification`, and the editor leaves.
    void handOverToSend(const char* notification);

  private:
    void saveOnLeaving();

    foundation::ObserverToken keyboardShown;
    foundation::ObserverToken appLeaving;
};
