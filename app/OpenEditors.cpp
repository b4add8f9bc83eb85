/*
 * Ties each screen's save handler to one named notification on the default center. onSaveRequest
 * registers a handler, and requestSave posts the notification that runs every registered handler.
 */
#include "app/OpenEditors.h"

#include "platform/foundation/NotificationCenter.h"

foundation::ObserverToken OpenEditors::onSaveRequest(std::function<void()> save) {
    return foundation::NotificationCenter::defaultCenter().addObserver(
        saveRequestNotification, [save = std::move(save)](const foundation::Notification&) { save(); });
}

void OpenEditors::requestSave() {
    foundation::NotificationCenter::defaultCenter().post(saveRequestNotification);
}
