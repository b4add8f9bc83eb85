/*
 * Sets up a reader-side test on top of ServiceTest and gives it helpers that talk to the service
 * directly. SetUp builds a navigation stack on an empty root screen, shows it on the device given
 * by deviceKind and signs in as the demo reader. send is the single path for raw requests;
 * asReader and asClient fix its credentials, and orderSpreadReading and downloadAssignments are
 * built on them. stored reads back what downloadAssignments saved, and openReading pushes a
 * reading screen onto the stack SetUp made, so SetUp must have run first.
 */
#include "tests/readings/DeskTestFixture.h"

#include "platform/ui/NavigationController.h"
#include "readings/ClientAssignment.h"
#include "readings/ClientAssignments.h"
#include "readings/screens/ClientReadingViewController.h"
#include "readings/screens/DeskStoryboard.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"

void DeskTest::SetUp() {
    // The base setup runs before anything here uses show, runUntilIdle or the service.
    ServiceTest::SetUp();
    navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    // rootScreen is virtual and by default returns navigation, so navigation has to be built
    // before this call.
    show(rootScreen(), deviceKind());
    // signInAs only stores the credentials on UserAccount; no request is sent here.
    logInAsReader();
}

std::shared_ptr<ui::ViewController> DeskTest::rootScreen() const {
    return navigation;
}

void DeskTest::signInAs(const std::string& email, const std::string& password) {
    UserAccount::setMorvaneUserAccountEmailAddr(email);
    UserAccount::setMorvaneUserAccountPassword(password);
}

void DeskTest::logInAsReader() {
    signInAs(StandInService::demoReaderEmail, StandInService::demoReaderPassword);
}

foundation::Json DeskTest::send(const std::string& view, const std::string& task,
                                const std::vector<std::pair<std::string, std::string>>& fields,
                                const std::string& email, const std::string& password) {
    // One request per call: the view and task pick the service endpoint, and the fields are added
    // in the order given.
    ServiceRequest request(view, task);
    request.setCredentials(email, password);
    for (const auto& [name, value] : fields) {
        request.add(name, value);
    }
    foundation::Json answer;
    // An HTTP error is ignored, so on failure answer stays default-constructed and callers get an
    // empty answer rather than an exception.
    request.send([&](const foundation::Json& json) { answer = json; }, [](const services::HttpError&) {});
    // The success callback runs later, so the loop is drained before answer is read; the lambda
    // holds answer by reference and must have run before this frame returns.
    runUntilIdle();
    return answer;
}

foundation::Json DeskTest::asReader(const std::string& task,
                                    const std::vector<std::pair<std::string, std::string>>& fields) {
    // Every reader request goes to the clients view.
    return send("clients", task, fields, StandInService::demoReaderEmail, StandInService::demoReaderPassword);
}

foundation::Json DeskTest::asClient(const std::string& view, const std::string& task,
                                    const std::vector<std::pair<std::string, std::string>>& fields) {
    return send(view, task, fields, StandInService::demoClientEmail, StandInService::demoClientPassword);
}

long long DeskTest::orderSpreadReading(const std::string& question, const std::string& cards, unsigned spread,
                                       const std::string& numerology) {
    // The reader and deck are fixed at 1, and the question travels in the rquestion field.
    const auto answer = asClient("reading", "spreadreading",
                                 {{"spread", std::to_string(spread)},
                                  {"reader", "1"},
                                  {"cards", cards},
                                  {"deck", "1"},
                                  {"numerology", numerology},
                                  {"rquestion", question}});
    // The id is read from readingID in the service's answer.
    return foundation::jsonInteger(foundation::jsonMember(answer, "readingID"));
}

void DeskTest::downloadAssignments() {
    const auto answer = asReader("upload", {});
    // Each entry of readings is saved as its own assignment, as the clients list stores an upload.
    for (const auto& reading : foundation::jsonMember(answer, "readings")) {
        ClientAssignments::saveUploadedReadingAssignment(reading);
    }
}

std::shared_ptr<ClientAssignment> DeskTest::stored(long long readingID) {
    // The demo client is the service's first account.
    for (const auto& assignment : ClientAssignments::getPreviousReadingsForClient(1)) {
        // Matches on webid, the service's reading id; a reading not yet downloaded gives nullptr.
        if (assignment->webid == readingID) {
            return assignment;
        }
    }
    return nullptr;
}

std::shared_ptr<ClientReadingViewController>
DeskTest::openReading(const std::shared_ptr<ClientAssignment>& assignment) {
    auto screen =
        std::static_pointer_cast<ClientReadingViewController>(DeskStoryboard::instantiateClientReading());
    // The assignment is set before the push, so the screen has it when it loads.
    screen->assignment = assignment;
    navigation->pushViewController(screen, false);
    // Drained so the screen has loaded and laid out before the test inspects it.
    runUntilIdle();
    return screen;
}

std::string DeskTest::words(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // A space goes only between words: words(3) is three words with two spaces, and words(0)
        // is an empty string.
        text += i == 0 ? "word" : " word";
    }
    return text;
}
