#include "service/DeviceRegistration.h"

#include "app/UserDefaults.h"
#include "service/ServiceRequest.h"

void DeviceRegistration::registerWithService() {
    if (UserDefaults::getDeviceToken().value_or("").empty()) {
        return;
    }
    // The trio reads the token just checked; the answer and any failure are of no interest.
    ServiceRequest("register", "notifications").addDeviceTrio().send({}, {});
}
