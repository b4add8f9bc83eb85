#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StaticTable.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>

// Asks the service to send password recovery instructions to an e-mail address. Nothing on the
// device changes. Main thread only.
class UserPasswordRecoveryViewController final : public ui::ViewController, public ui::DeclaredScreenUse {
  public:
    static constexpr int submitTag = 8;

    std::shared_ptr<ui::TextField> emailAddrTextField;
    std::shared_ptr<ui::ProgressOverlay> HUD;

    UserPasswordRecoveryViewController();

    // A form being filled in.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Working; }
    void viewDidLoad() override;
    // Portrait on iPhone, landscape on iPad, like the app's other screens.
    unsigned supportedInterfaceOrientations() const override;
    void viewWillDisappear(bool animated) override;
    void submitButtonAction();
    void requestAccountRecovery();

  private:
    void parseRecoveryResponse(const foundation::Json& answer, bool succeeded);
    void failedToConnectToServer();

    std::shared_ptr<ui::StaticTable> table;
    std::shared_ptr<ui::TableView> tableView;
};
