#pragma once

#include "readings/screens/DeskEditorViewController.h"

// The personal message of a rejection, handed to the reading screen with "SendReadingRejection".
class RejectReasonViewController final : public DeskEditorViewController {
  public:
    static constexpr char SendReadingRejection[] = "SendReadingRejection";

    void sendButton() override;

  protected:
    std::string initialText() const override;
    Action rightAction() const override { return Action::Send; }
};
