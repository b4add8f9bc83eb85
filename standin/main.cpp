// The stand-in web service: answers the app's requests on 127.0.0.1 from its own database, which
// it creates with demo content on first use. Prints its address, then serves until interrupted.
#include "standin/StandInService.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <malloc.h>
#include <optional>
#include <string>
#include <vector>

namespace {

const char usage[] = "usage: morvane-service [--port N] [--database FILE] [--delivery-seconds S]\n"
                     "                       [--registrations-per-address N]\n"
                     "  --port N         port on 127.0.0.1 (default 0: a free port)\n"
                     "  --database FILE  the service's SQLite database, created with demo content when new\n"
                     "                   (default $XDG_DATA_HOME/morvane-service/service.sqlite)\n"
                     "  --delivery-seconds S\n"
                     "                   how long a deck package takes to send, 0 to 600 (default 2)\n"
                     "  --registrations-per-address N\n"
                     "                   new accounts one address may register in ten minutes, 1 to 100000\n"
                     "                   (default 10; every app on this machine comes from 127.0.0.1)\n";

// A whole number from `least` to `most` written in decimal digits alone, else none.
std::optional<int> wholeNumber(const std::string& text, int least, int most) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int value = std::stoi(text);
    return value >= least && value <= most ? std::optional(value) : std::nullopt;
}

std::filesystem::path defaultDatabase() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path folder = data && *data ? std::filesystem::path(data)
                                                 : std::filesystem::path(home ? home : ".") / ".local/share";
    return folder / "morvane-service" / "service.sqlite";
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    int port = 0;
    StandInOptions options;
    options.database = defaultDatabase().string();
    double deliverySeconds = 2.0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (option == "--help") {
            std::cout << usage;
            return 0;
        }
        if (option == "--port" && hasValue) {
            const std::string value = arguments[++i];
            const auto given = wholeNumber(value, 0, 65535);
            if (!given) {
                std::cerr << "morvane-service: not a port: " << value << "\n";
                return 2;
            }
            port = *given;
        } else if (option == "--database" && hasValue) {
            options.database = arguments[++i];
        } else if (option == "--registrations-per-address" && hasValue) {
            const std::string value = arguments[++i];
            const auto given = wholeNumber(value, 1, 100000);
            if (!given) {
                std::cerr << "morvane-service: not a number of registrations: " << value << "\n";
                return 2;
            }
            options.registrationsPerAddress = *given;
        } else if (option == "--delivery-seconds" && hasValue) {
            const std::string value = arguments[++i];
            char* end = nullptr;
            deliverySeconds = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(deliverySeconds >= 0 && deliverySeconds <= 600)) {
                std::cerr << "morvane-service: not a delivery time: " << value << "\n";
                return 2;
            }
        } else {
            std::cerr << "morvane-service: unknown option " << option << "\n" << usage;
            return 2;
        }
    }

    // Bodies and answers of megabytes come and go on many threads: taken from the system and given
    // back each time, rather than kept in per-thread heaps that grow to the largest seen, so the
    // service's memory follows what is in flight.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 4);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(options.database).parent_path(), ignored);
        StandInService service(options);
        // The bundle lies beside the executable, as it does beside the app; a package takes a
        // while to send (two seconds unless told), so its download can be followed on the device page.
        std::error_code noLink;
        const auto executable = std::filesystem::read_symlink("/proc/self/exe", noLink);
        service.shop().setBundle(executable.parent_path() / "Morvane.bundle");
        service.shop().setDeliverySeconds(deliverySeconds);
        service.start(port);
        std::cout << "Service: " << service.url() << std::endl;
        int received = 0;
        sigwait(&signals, &received);
        service.stop();
    } catch (const std::exception& error) {
        std::cerr << "morvane-service: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
