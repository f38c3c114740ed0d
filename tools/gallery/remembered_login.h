#pragma once

#include "app/app_shell.h"

#include <QString>

namespace websim {
class WebService;
} // namespace websim

namespace gallery {

// The member account the pictures log in with, added to the local web service.
void addMember(websim::WebService& service);

// Options for a shell that, once it has read its configuration, uses the local web service and a remembered login of
// the member (the password as the login dialog sends it), so the main window logs in by itself.
ShellOptions loggedInShellOptions(const websim::WebService& service, const QString& lockPath);

} // namespace gallery
