#pragma once

// One sign-in on this device: it begins when credentials are stored (a login, or the login
// dialog's typed ones) and ends when they change again (a logout, a refused password, another
// login). A request made with an account's credentials is made for the sign-in current then, and
// its answer may change the stored account only while that sign-in lasts: an answer that lands
// after a logout or another sign-in belongs to nobody on this device. The account store marks the
// changes; requests compare. Any thread.
class AccountSignIn final {
  public:
    static AccountSignIn current();
    // Called by the account store whenever the stored credentials change.
    static void credentialsChanged();

    bool isCurrent() const { return *this == current(); }
    bool operator==(const AccountSignIn&) const = default;

  private:
    explicit AccountSignIn(unsigned long long number) : number(number) {}

    unsigned long long number;
};
