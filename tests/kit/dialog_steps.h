#pragma once

// What the dialog tests share beside the kit's ParamRig: the parameters the channel map dialog and its picker read
// and stream, and the user's steps around modal dialogs and menus.

#include <QString>

#include <functional>
#include <string>
#include <vector>

class ChannelMapDlg;
class QWidget;

namespace testkit {

// What the channel map dialog reads when entered (24 parameters) and streams (22), and the 16 raw receiver inputs
// the picker streams, written out here as the tests expect them.
std::vector<std::string> channelMapReads();
std::vector<std::string> channelMapStream();
std::vector<std::string> rawInputs();

// Runs action once find answers a widget (polled from the event loop); returns at once.
void when(std::function<QWidget*()> find, std::function<void(QWidget*)> action);
// Runs action on the modal dialog or pop-up menu once it is up; returns at once.
void whenModal(std::function<void(QWidget*)> action);
void whenPopup(std::function<void(QWidget*)> action);
// Runs the channel map dialog as the main window does: entered, centred on the main window, run modally, left.
void runChannelMap(ChannelMapDlg& dialog);
// Picks a letter from the menu of a channel button, as the user does: press the button, click the letter.
void chooseFromMenu(QWidget* button, const QString& letter);

} // namespace testkit
