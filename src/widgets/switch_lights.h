#pragma once

#include <QWidget>

#include <string>
#include <vector>

// A receiver switch on a page: which position a live channel value lies in, and the lit look of that position's item.

// The position (index into bandNames, the "range." rows of the switch) whose band holds value, both ends excluded;
// -1 when none does. The bands are read from the parameter table at each call.
int switchPosition(const std::vector<std::string>& bandNames, double value);

// Gives the item at lit the lit look and every other item the plain one (labels and combo boxes have their own looks);
// -1 lights none.
void lightSwitchItem(const std::vector<QWidget*>& items, int lit);
