#pragma once

#include <cstdint>
#include <string>

class QDialog;

// What every dialog of the receiver and test set shares: its skin, the link test, and parameter lookups that answer
// even before the table or the command manager exist.
namespace dialogs {

// Frameless, translucent, skinned with the dialog background. Text colours come from the application's (dark)
// palette: a style sheet gives the widgets it styles the application's palette, not their parent's.
void skinDialog(QDialog* dialog);

// The link to the controller is up (as the connector reports it to the parameter service).
bool linkIsUp();

// The table index of a parameter name; 0xFFFF when there is no table or no such name.
std::uint16_t indexOf(const std::string& name);
// The parameter name of an index; "null" when there is none.
std::string nameOf(std::uint16_t index);

// The cached value of a parameter, read at the given width (0 when none arrived).
std::uint8_t cachedU8(const std::string& name);
std::int16_t cachedI16(const std::string& name);
std::uint16_t cachedU16(const std::string& name);
std::uint32_t cachedU32(const std::string& name);
std::int32_t cachedI32(const std::string& name);

// Writes a value of the parameter's own width through the command manager (nothing without one).
void writeValue(std::uint16_t index, const void* value);
void writeValue(const std::string& name, const void* value);

} // namespace dialogs
