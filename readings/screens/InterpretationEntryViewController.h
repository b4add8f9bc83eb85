#pragma once

#include "readings/screens/DeskEditorViewController.h"

// The reader's interpretation of a new or started reading, kept as the draft and synchronised.
class InterpretationEntryViewController final : public DeskEditorViewController {
  public:
    void performSaveIfNecessary() override;

  protected:
    std::string initialText() const override;
    Action rightAction() const override { return Action::Save; }
};
