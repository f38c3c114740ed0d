#pragma once

#include "core/prompt.h"

// Shows a prompt as a modal QMessageBox and answers the index of the button chosen; a box closed without a choice
// answers its escape button, else its default button. Start-up installs it with prompt::setHandler.
int messageBoxPrompt(const prompt::Request& request);

// Shows the prompts that do not wait (prompt::notify) as message boxes that are not modal, each deleted once closed;
// dismiss closes a box still shown. GUI thread only. Start-up installs them with prompt::setNoticeHandler.
prompt::NoticeHandler messageBoxNotices();
