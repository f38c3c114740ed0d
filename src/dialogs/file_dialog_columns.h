#pragma once

class QFileDialog;

// Qt's own file dialog in the program's language: its file model writes sizes and dates in the system's locale
// (C.UTF-8 writes "14 Dec 2026 21:40:29" beside Chinese words) and names a folder in a context Qt's own catalogue
// leaves untranslated. A proxy over the model writes them in the default locale, which the language pack sets to the
// program's language, and a folder with the word of the dialog's own catalogue; the date column is made as wide as
// a date of that locale (Qt sizes it for "10/29/81 02:02PM", and cuts the date mid-way in every language we ship),
// and the size column as wide as the widest size of that locale (Qt's cut "12.50 KiB" to "12.…KiB").
void useProgramLocale(QFileDialog& dialog);
