#pragma once

#include "readings/screens/DeskEditorViewController.h"

// A question to the client, handed to the reading screen with "SendSpreadQuestion" to be sent.
class QuestionRequestViewController final : public DeskEditorViewController {
  public:
    static constexpr char SendSpreadQuestion[] = "SendSpreadQuestion";

    void viewDidLoad() override;
    void sendButton() override;

  protected:
    std::string initialText() const override;
    Action rightAction() const override { return Action::Send; }
};
