#pragma once

#include <QString>

// The rich text of an online help link: an anchor to the address with the caption, both HTML-escaped. Empty when the
// address is empty or not an http or https address (the latter with a log line naming purpose), so the caller hides
// the link.
QString onlineHelpAnchor(const QString& address, const QString& caption, const char* purpose);

// The link's tool tip: the address percent-encoded, shown as plain text whatever it holds and bounded for layout
// (allowedpage::plainToolTip).
QString onlineHelpToolTip(const QString& address);
