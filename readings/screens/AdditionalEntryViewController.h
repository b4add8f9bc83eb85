#pragma once

#include "readings/screens/DeskEditorViewController.h"

// The reader's reply to the client's feedback, kept as the draft and synchronised.
class AdditionalEntryViewController final : public DeskEditorViewController {
  public:
    void performSaveIfNecessary() override;

  protected:
    std::string initialText() const override;
    Action rightAction() const override { return Action::Save; }
};
