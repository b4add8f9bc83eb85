#include "standin/ServiceFields.h"

#include <algorithm>
#include <ctime>
#include <sstream>

nlohmann::json ServiceFields::failure(const std::string& status, const std::string& error) {
    return {{"status", status}, {"error", error}};
}

std::string ServiceFields::nowText() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

std::optional<long long> ServiceFields::decimal(const std::string& text) {
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), ::isdigit)) {
        return std::nullopt;
    }
    return std::stoll(text);
}

std::string ServiceFields::appendMessage(const std::string& arrayText, const std::string& message) {
    nlohmann::json messages = nlohmann::json::array();
    if (!arrayText.empty()) {
        nlohmann::json parsed = nlohmann::json::parse(arrayText, nullptr, false);
        messages = parsed.is_array() ? parsed : nlohmann::json::array({arrayText});
    }
    messages.push_back(message);
    return messages.dump();
}

bool ServiceFields::listHas(const std::string& commaList, const std::string& item) {
    std::stringstream stream(commaList);
    for (std::string entry; std::getline(stream, entry, ',');) {
        if (entry == item) {
            return true;
        }
    }
    return false;
}
