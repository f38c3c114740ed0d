#pragma once

// What the web client needs of the member login when the web service says the login is no longer valid: the login
// dialog implements it, so the client reaches no window.
class LoginRenewal
{
public:
    virtual ~LoginRenewal() = default;
    virtual void setLoginState(bool loggedIn) = 0;
    // Posts the login again with the e-mail and password the application model holds.
    virtual void postLogin() = 0;
};
