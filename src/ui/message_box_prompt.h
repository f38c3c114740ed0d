#pragma once

#include "core/prompt.h"

// Shows a prompt as a modal QMessageBox and answers the index of the button chosen; a box closed without a choice
// answers its escape button, else its default button. Start-up installs it with prompt::setHandler.
int messageBoxPrompt(const prompt::Request& request);
