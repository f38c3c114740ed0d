#pragma once

#include <QString>

#include <functional>

namespace gallery {

// What the shell runs once it has read its configuration: the local web service's address and a remembered login
// (the password as the login dialog sends it), so the main window logs in by itself.
std::function<void()> useServiceWithRememberedLogin(const QString& configUrl, const QString& email,
                                                    const QString& password);

} // namespace gallery
