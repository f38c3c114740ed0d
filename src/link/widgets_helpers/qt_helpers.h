#pragma once

#include <string>

class QWidget;

// Helpers kept with the console utilities; the program itself does not call them.

// Runs the calling thread's event loop until it is asked to quit; returns 0.
int runMessageLoop();

// An open-file dialog with the filters "All (*.*)" and "H264 (*.264)", the second preselected; the chosen path or an
// empty string.
std::string chooseOpenFileA(std::string& path, QWidget* owner);
// The same with the caller's filter; every later dialog starts in the folder the first one left.
std::wstring chooseOpenFileW(std::wstring& path, const wchar_t* filter, QWidget* owner);
