#include "upgrade/debug_key_sequence.h"

#include <Qt>

#include <array>

namespace debugkeys {

namespace {

// Four different keys, so that the first key inside the sequence can always restart it.
constexpr std::array<int, 4> kSequence{Qt::Key_D, Qt::Key_E, Qt::Key_B, Qt::Key_G};
int g_position = 0;

} // namespace

bool advance(int key)
{
    if (key == kSequence[0]) {
        g_position = 1;
        return false;
    }
    if (g_position > 0 && key == kSequence[static_cast<std::size_t>(g_position)]) {
        if (++g_position < static_cast<int>(kSequence.size()))
            return false;
        g_position = 0;
        return true;
    }
    g_position = 0;
    return false;
}

void resetPosition()
{
    g_position = 0;
}

int position()
{
    return g_position;
}

} // namespace debugkeys
