#include "platform/web/DeviceControls.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/EventDispatcher.h"
#include "platform/ui/MainThread.h"

namespace ui {

using foundation::Json;

std::string DeviceControls::dispatch(const Json& event, EventDispatcher& app)
{
    if (foundation::jsonText(foundation::jsonMember(event, "type")) != "icloud")
        return app.dispatch(event);
    const Json& signedIn = foundation::jsonMember(event, "signedIn");
    if (!signedIn.is_boolean())
        return "icloud needs signedIn true or false";
    setICloudSignedIn(signedIn.get<bool>());
    return "";
}

void DeviceControls::setICloudSignedIn(bool signedIn)
{
    UI_ASSERT_MAIN_THREAD();
    foundation::Container::shared().setICloudSignedIn(signedIn);
    foundation::NotificationCenter::defaultCenter().post(foundation::Container::iCloudIdentityChangedNotification);
}

Json DeviceControls::state()
{
    return {{"iCloudSignedIn", foundation::Container::shared().isICloudSignedIn()}};
}

} // namespace ui
