#pragma once

#include <functional>

class QDialog;
class QWidget;

// The channel map dialog as the main window runs it, without knowing its class: the dialog (a child of the main
// window) and what to do before it runs and after it closed. The dialogs library provides it through the factory
// that start-up registers; without one the main window has no channel map dialog.
struct ChannelMapDialogHooks
{
    QDialog* dialog = nullptr;
    std::function<void()> enter; // before the dialog runs
    std::function<void()> leave; // after it closed
};

using ChannelMapDialogFactory = std::function<ChannelMapDialogHooks(QWidget* parent)>;

// Registered before the main window is built; an empty factory removes it.
void setChannelMapDialogFactory(ChannelMapDialogFactory factory);
const ChannelMapDialogFactory& channelMapDialogFactory();
