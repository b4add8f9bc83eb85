#pragma once

#include <httplib.h>
#include <string>

// The form the app posts to the service's one address: the fields that mark it as the app's, its
// view and task, and `fields`.
inline httplib::Params appForm(const std::string& view, const std::string& task,
                               httplib::Params fields = {}) {
    fields.emplace("format", "raw");
    fields.emplace("option", "com_mobileapp");
    fields.emplace("view", view);
    fields.emplace("task", task);
    return fields;
}
