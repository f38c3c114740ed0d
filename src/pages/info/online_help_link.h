#pragma once

#include <QString>

// The rich text of an online help link: an anchor to the address with the caption, both HTML-escaped. Empty when the
// address is empty or not an http or https address (the latter with a log line naming purpose), so the caller hides
// the link.
QString onlineHelpAnchor(const QString& address, const QString& caption, const char* purpose);

// The address as the link shows it in its tool tip: percent-encoded, so it carries no markup.
QString onlineHelpToolTip(const QString& address);
