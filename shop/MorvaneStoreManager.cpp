/*
 * A single store manager that asks the service for spread guide prices, keeps weak track of the
 * reading orders it places and refreshes the account's credit balance, passing all deck work to
 * the DeckShop it makes. A guide-price answer is stored in pricedSpread and readingCreditCost and
 * told to readingObserver; the two price getters read it or ask again. placed records each order
 * weakly, and orderOf, orderUnderWay and anyOrderUnderWay search the ones still alive; guide-price
 * resends stop while an order is under way. The balance check ends in parseLoginResponse, and its
 * outcome reaches only the caller's callback.
 */
#include "shop/MorvaneStoreManager.h"

#include "app/AppLinks.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "service/AccountAlerts.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"
#include "shop/ReadingOrder.h"
#include "spreads/UserSpread.h"

#include <algorithm>

namespace {

using foundation::jsonInteger;
using foundation::jsonMember;
using foundation::jsonText;

} // namespace

MorvaneStoreManager& MorvaneStoreManager::defaultStore() {
    // Built on the first call and held by a shared_ptr until program exit, because
    // requestGuidePrice and the alert delegate need shared_from_this and weak_from_this.
    static const std::shared_ptr<MorvaneStoreManager> store(new MorvaneStoreManager());
    return *store;
}

void MorvaneStoreManager::promptUserVantorelInstall() {
    auto alert = std::make_shared<ui::AlertView>(
        "Also Available", "For quick, accurate, answers try our Vantorel App too", weak_from_this(),
        "Already Tried It", std::vector<std::string>{"Install", "Remind Me Later"});
    const auto banner = DeckShop::addPicture(*alert, 220, 180);
    banner->setName("adBanner");
    banner->setImage(ui::Image::named("Vantorel-In-App-Banner.png"));
    alert->show();
    UserDefaults::userWasPromptedVantorelAdToday();
}

void MorvaneStoreManager::alertViewDidDismissWithButtonIndex(ui::AlertView&, long buttonIndex) {
    static const char* const labels[] = {"Declined", "Install", "Later"};
    // Indexes 0 to 2 are read as Declined, Install and Later; any other index records nothing.
    if (buttonIndex < 0 || buttonIndex > 2) {
        return;
    }
    // Only index 2, Later, saves false; 0 and 1 save true.
    UserDefaults::saveUserPromptedVantorelDownload(buttonIndex != 2);
    if (auto* application = ui::Application::current(); application && buttonIndex == 1) {
        application->openURL(AppLinks::vantorelStorePage);
    }
    foundation::Analytics::shared().event("Ads", "VT PopUp", labels[buttonIndex]);
}

void MorvaneStoreManager::popUpAlertMessage(const std::string& title, const std::string& message) {
    AccountAlerts::popUpAlertMessage(title, message);
}

// Guide price.

void MorvaneStoreManager::getSpreadReadingGuidePrice(const std::shared_ptr<UserSpread>& spread) {
    // Cleared first, so until the new answer arrives both getters treat the spread as unpriced
    // instead of showing another spread's price.
    pricedSpread.reset();
    readingCreditCost = 0;
    requestGuidePrice(spread, 0);
}

void MorvaneStoreManager::requestGuidePrice(std::shared_ptr<UserSpread> spread, int resends) {
    if (!spread) {
        return;
    }
    ServiceRequest request("tarotreaders", "guideprice");
    request.add("spread", static_cast<long long>(spread->type));
    auto self = shared_from_this();
    request.send(
        [self, request, spread](const foundation::Json& answer) {
            // Matched by type: a late answer for a spread of another type is dropped rather than
            // pricing the spread now shown.
            if (!request.succeeded(answer) || jsonInteger(jsonMember(answer, "spread")) != spread->type) {
                return;
            }
            self->readingCreditCost = jsonInteger(jsonMember(answer, "credits"));
            // The spread object itself is kept; the getters match it by pointer, not by value.
            self->pricedSpread = spread;
            if (auto listener = self->readingObserver.lock()) {
                listener->displayPriceUpdatedForUserSpread(spread);
            }
        },
        [self, spread, resends](const services::HttpError&) {
            // Asked again a few times while no order is under way; an order in progress has its own retries.
            if (self->anyOrderUnderWay()) {
                return;
            }
            // Resends count from 0: with maximumRetries at N, at most N + 1 requests go out, 2
            // seconds apart, each failure checking again for orders under way.
            if (resends < ReadingOrder::maximumRetries) {
                foundation::RunLoop::main().postAfter(
                    2.0, [self, spread, resends] { self->requestGuidePrice(spread, resends + 1); });
            }
        });
}

std::optional<std::string>
MorvaneStoreManager::getDisplayPriceForSpread(const std::shared_ptr<UserSpread>& spread) {
    // Only the same UserSpread object counts; an equal spread held elsewhere is priced again.
    if (spread && spread == pricedSpread) {
        return "Request Reading";
    }
    // Each call while the price is unknown sends a fresh request.
    getSpreadReadingGuidePrice(spread);
    return std::nullopt;
}

std::string MorvaneStoreManager::getTitlePriceForSpread(const std::shared_ptr<UserSpread>& spread) {
    if (spread && spread == pricedSpread) {
        return std::to_string(readingCreditCost) + " Credits";
    }
    getSpreadReadingGuidePrice(spread);
    return "Readers";
}

// Orders.

std::shared_ptr<ReadingOrder> MorvaneStoreManager::placed(std::shared_ptr<ReadingOrder> order) {
    // Dead entries are pruned here, so they stay only until the next order is placed.
    std::erase_if(orders, [](const auto& weak) { return weak.expired(); });
    orders.push_back(order);
    return order;
}

bool MorvaneStoreManager::anyOrderUnderWay() const {
    return std::ranges::any_of(orders, [](const auto& weak) {
        const auto order = weak.lock();
        return order && order->isUnderWay();
    });
}

std::shared_ptr<ReadingOrder>
MorvaneStoreManager::checkAvailabilityForPackage(const ReadingPackage& package,
                                                 std::weak_ptr<MorvaneReadingObserver> placedBy) {
    // Registered before its enquiry starts, so orderUnderWay can find it from then on.
    auto order = placed(ReadingOrder::forPackage(package, std::move(placedBy)));
    order->checkAvailability();
    return order;
}

void MorvaneStoreManager::purchaseReadingForPackage(const std::shared_ptr<ReadingOrder>& order,
                                                    const std::string& question, const std::string& medium) {
    if (!order) {
        popUpAlertMessage(
            "Product Unavailable",
            "A system error prevents this product from being purchase. Please try again later.");
        return;
    }
    order->purchase(question, medium);
}

std::shared_ptr<ReadingOrder>
MorvaneStoreManager::purchaseReadingForSpread(const std::shared_ptr<UserSpread>& spread, unsigned reader,
                                              const std::string& question,
                                              std::weak_ptr<MorvaneReadingObserver> placedBy) {
    // The new screen is added as an onlooker and purchaseSpread is not called again, so the
    // question passed now goes unused.
    if (auto ordered = orderOf(spread, reader)) {
        ordered->addOnlooker(std::move(placedBy));
        return ordered;
    }
    auto order = placed(ReadingOrder::forSpread(spread, reader, std::move(placedBy)));
    order->purchaseSpread(question);
    return order;
}

std::shared_ptr<ReadingOrder> MorvaneStoreManager::orderOf(const std::shared_ptr<UserSpread>& spread,
                                                           unsigned reader) const {
    if (!spread) {
        return nullptr;
    }
    for (const auto& weak : orders) {
        const auto order = weak.lock();
        // Submitted counts too, so a placed order keeps blocking a second one after it is no
        // longer under way.
        if (order && (order->isUnderWay() || order->state() == ReadingAssignmentState::Submitted) &&
            order->spread() && order->spread()->isSameSpread(*spread) && order->reader() == reader) {
            return order;
        }
    }
    return nullptr;
}

std::shared_ptr<ReadingOrder> MorvaneStoreManager::orderUnderWay(const ReadingPackage& package) const {
    for (const auto& weak : orders) {
        const auto order = weak.lock();
        // Packages match by webid alone, and an order no longer under way is not returned.
        if (order && order->isUnderWay() && order->package() && order->package()->webid == package.webid) {
            return order;
        }
    }
    return nullptr;
}

// Balance refresh.

void MorvaneStoreManager::loginUserUpdateCreditBalance(std::function<void(LoginCheck)> answered) {
    // Without stored credentials no request goes out, and the caller hears Refused at once.
    if (!ServiceRequest::hasCredentials()) {
        if (answered) {
            answered(LoginCheck::Refused);
        }
        return;
    }
    ServiceRequest request("private", "credits");
    auto self = shared_from_this();
    // Three outcomes: an answer, parsed below; a transport error, which alerts the user and
    // reports Unreachable; and a third callback, which reports Dropped.
    request.send([self, request, answered](
                     const foundation::Json& answer) { self->parseLoginResponse(request, answer, answered); },
                 [self, answered](const services::HttpError&) {
                     // Unlike a refusal, this says nothing of the password: the user is told so, not asked
                     // again.
                     self->popUpAlertMessage("Connection Error", ReadingOrder::serviceUnreachable);
                     if (answered) {
                         answered(LoginCheck::Unreachable);
                     }
                 },
                 [answered] {
                     if (answered) {
                         answered(LoginCheck::Dropped);
                     }
                 });
}

void MorvaneStoreManager::parseLoginResponse(const ServiceRequest& request, const foundation::Json& answer,
                                             const std::function<void(LoginCheck)>& answered) {
    // A failed request changes nothing on the account and reports Refused.
    const bool accepted = request.succeeded(answer);
    if (accepted) {
        if (const std::string email = jsonText(jsonMember(answer, "email")); !email.empty()) {
            UserAccount::setMorvaneUserAccountEmailAddr(email);
        }
        const long credits = static_cast<long>(jsonInteger(jsonMember(answer, "credits")));
        // The alert shows only on a change: stored 10 and answered 12 saves 12 and says "Your
        // balance is now 12 credits"; answered 10 says nothing.
        if (credits != UserAccount::getMorvaneUserCredits()) {
            UserAccount::setMorvaneUserCredits(credits);
            popUpAlertMessage("New Credit Balance",
                              "Your balance is now " + std::to_string(credits) + " credits");
        }
        // Groups are saved on every accepted answer, while the e-mail is kept only when it is not
        // empty.
        UserAccount::setMorvaneUserGroups(jsonText(jsonMember(answer, "groups")));
    }
    if (answered) {
        answered(accepted ? LoginCheck::Accepted : LoginCheck::Refused);
    }
}
